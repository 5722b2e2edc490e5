# The core's libraries link one way only: protocol <- storage <- device, and
# the windows above them. A file of a lower layer that includes a header of a
# higher one (or any window header) stops the build here, before the compiler
# would accept it through the shared include root; so does a window that
# includes a link header or runs SQL itself.
#   cmake -DROOT=<source dir> -DSTAMP=<file touched on success> -P CheckLayers.cmake
cmake_policy(SET CMP0057 NEW)
set(layers protocol storage device)
set(allowed_protocol protocol)
set(allowed_storage protocol storage)
set(allowed_device protocol storage device)
set(all_folders protocol storage device shell panels calls config)

set(faults "")
foreach(layer ${layers})
  file(GLOB_RECURSE files ${ROOT}/${layer}/*.h ${ROOT}/${layer}/*.cpp)
  list(FILTER files EXCLUDE REGEX "/${layer}/ui/")
  foreach(f ${files})
    file(STRINGS ${f} lines REGEX "^[ \t]*#[ \t]*include[ \t]*[\"<]")
    foreach(line ${lines})
      if(NOT line MATCHES "include[ \t]*[\"<]([^\">]+)[\">]")
        continue()
      endif()
      set(target "${CMAKE_MATCH_1}")
      set(bad "")
      if(target MATCHES "^QtWidgets/|^QtGui/|^QtMultimedia/|^Q(Widget|Dialog|MainWindow|Application|Painter|Pixmap|Image|Color|Font)$")
        set(bad "a window header")
      elseif(target MATCHES "^([A-Za-z]+)/")
        set(folder "${CMAKE_MATCH_1}")
        if(folder IN_LIST all_folders)
          if(NOT folder IN_LIST allowed_${layer})
            set(bad "the ${folder} layer")
          elseif(target MATCHES "/ui/")
            set(bad "a window header")
          endif()
        endif()
      endif()
      if(bad)
        file(RELATIVE_PATH rel ${ROOT} ${f})
        string(APPEND faults "  ${rel}: #include \"${target}\" reaches ${bad}\n")
      endif()
    endforeach()
  endforeach()
endforeach()

# A file's faults (rel, broken) go to faults; a file of the pending list may
# break the rule, and fails once it keeps it, so the list only shrinks.
macro(report_faults pending rule)
  if(rel IN_LIST ${pending})
    if(NOT broken)
      string(APPEND faults "  ${rel}: keeps ${rule} now; remove it from ${pending}\n")
    endif()
  else()
    foreach(b ${broken})
      string(APPEND faults "  ${rel}: ${b}\n")
    endforeach()
  endif()
endmacro()

# Windows (shell/, panels/, calls/, config/ and every ui/ folder) talk to the
# device object and to storage's named operations: none includes a link header
# (the link, its socket, the inbound server) or runs SQL itself (a QSql class,
# RunSql, the installation's raw database handle).
set(window_folders shell panels calls config protocol/ui storage/ui device/ui)
set(link_headers device/udmNetWorkCorvaneBrisal.h device/uTcpClientSocket.h device/udmServerTCPIP.h)
# Windows that still break the rule while their rework is under way; each
# entry goes when its file is mended, and a mended file fails the build if it
# stays listed (so the list only shrinks).
set(window_pending)

set(window_files "")
foreach(folder ${window_folders})
  file(GLOB_RECURSE found ${ROOT}/${folder}/*.h ${ROOT}/${folder}/*.cpp)
  list(APPEND window_files ${found})
endforeach()
foreach(f ${window_files})
  file(RELATIVE_PATH rel ${ROOT} ${f})
  set(broken "")
  file(STRINGS ${f} lines REGEX "^[ \t]*#[ \t]*include[ \t]*[\"<]")
  # one line per file and fault
  foreach(line ${lines})
    if(line MATCHES "include[ \t]*[\"<]([^\">]+)[\">]")
      set(target "${CMAKE_MATCH_1}")
      if(target IN_LIST link_headers)
        list(APPEND broken "#include \"${target}\" reaches the link")
      elseif(target STREQUAL "storage/uDBAccess.h")
        list(APPEND broken "#include \"${target}\" reaches the database handle (windows use storage's named operations)")
      elseif(target MATCHES "^QtSql/|^QSql")
        list(APPEND broken "#include <${target}>: SQL in a window")
      endif()
    endif()
  endforeach()
  file(STRINGS ${f} lines REGEX "QSql|RunSql|DDBBAccess")
  foreach(line ${lines})
    if(line MATCHES "^[ \t]*(//|#[ \t]*include)")
      continue()
    endif()
    if(line MATCHES "(^|[^A-Za-z0-9_])(QSql[A-Za-z]*|RunSql|DDBBAccess)([^A-Za-z0-9_]|$)")
      list(APPEND broken "uses ${CMAKE_MATCH_2} (windows use storage's named operations)")
    endif()
  endforeach()
  list(REMOVE_DUPLICATES broken)
  report_faults(window_pending "the window rule")
endforeach()

# The window folders include one way as well: shell/ over panels/ over
# config/ and calls/ (which may use each other), all over the shared kits
# (protocol/ui, device/ui), which include no window folder. A folder's ui/
# subfolder is of its folder.
set(window_rank_shell 3)
set(window_rank_panels 2)
set(window_rank_config 1)
set(window_rank_calls 1)
set(window_rank_protocol 0)
set(window_rank_device 0)
# Files that still reach a folder above their own while the folders are
# reworked; each entry goes when its file is mended, and a mended file fails
# the build if it stays listed.
set(order_pending)
set(order_files "")
foreach(folder shell panels config calls protocol/ui device/ui)
  file(GLOB_RECURSE found ${ROOT}/${folder}/*.h ${ROOT}/${folder}/*.cpp)
  list(APPEND order_files ${found})
endforeach()
foreach(f ${order_files})
  file(RELATIVE_PATH rel ${ROOT} ${f})
  string(REGEX MATCH "^[a-z]+" own "${rel}")
  set(own_rank ${window_rank_${own}})
  set(broken "")
  file(STRINGS ${f} lines REGEX "^[ \t]*#[ \t]*include[ \t]*[\"<]")
  foreach(line ${lines})
    if(line MATCHES "include[ \t]*[\"<](shell|panels|config|calls)/([^\">]+)[\">]")
      set(reached "${CMAKE_MATCH_1}")
      if(window_rank_${reached} GREATER own_rank)
        list(APPEND broken "#include \"${CMAKE_MATCH_1}/${CMAKE_MATCH_2}\" reaches ${reached}/ above ${own}/")
      endif()
    endif()
  endforeach()
  report_faults(order_pending "the window folders' order")
endforeach()

if(faults)
  message(FATAL_ERROR "Layer rule broken (protocol <- storage <- device, no windows in the core, "
                      "no link header and no SQL in a window, windows: kits <- config, calls <- panels <- shell):\n${faults}")
endif()
file(TOUCH ${STAMP})
