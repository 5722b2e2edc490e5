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

# Windows (shell/, panels/, calls/, config/ and every ui/ folder) talk to the
# device object and to storage's named operations: none includes a link header
# (the link, its socket, the inbound server) or runs SQL itself (a QSql class,
# RunSql, the installation's raw database handle).
set(window_folders shell panels calls config protocol/ui storage/ui device/ui)
set(link_headers device/udmNetWorkCorvaneBrisal.h device/uTcpClientSocket.h device/udmServerTCPIP.h)
# Windows that still break the rule while their rework is under way; each
# entry goes when its file is mended, and a mended file fails the build if it
# stays listed (so the list only shrinks).
set(window_pending
  # the inbound server's own window
  device/ui/ufmServerTCPIP.h
  # the events viewer reads the register's query rows; its rework moves them into storage
  shell/ui/uRegEventsModel.h
  shell/ui/uRegEventsModel.cpp
  shell/ui/ufmRegEvents.h
  shell/ui/ufmRegEvents.cpp
  shell/ui/ufmRegEventsExcelExport.cpp
)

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
  if(rel IN_LIST window_pending)
    if(NOT broken)
      string(APPEND faults "  ${rel}: keeps the window rule now; remove it from window_pending\n")
    endif()
  else()
    foreach(b ${broken})
      string(APPEND faults "  ${rel}: ${b}\n")
    endforeach()
  endif()
endforeach()

if(faults)
  message(FATAL_ERROR "Layer rule broken (protocol <- storage <- device, no windows in the core, "
                      "no link header and no SQL in a window):\n${faults}")
endif()
file(TOUCH ${STAMP})
