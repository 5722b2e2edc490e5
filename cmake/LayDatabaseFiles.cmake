# Lays the generated database files into the program's data folder: the template
# is always the current one; the installations list is the user's once it exists.
file(MAKE_DIRECTORY ${DST})
file(COPY_FILE ${GEN}/CorvaneBrisal.mdb ${DST}/CorvaneBrisal.mdb ONLY_IF_DIFFERENT)
if(NOT EXISTS ${DST}/Projects.mdb)
  file(COPY_FILE ${GEN}/Projects.mdb ${DST}/Projects.mdb)
endif()
