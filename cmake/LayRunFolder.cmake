# Copies the program's data files beside it and creates the folders it needs.
file(MAKE_DIRECTORY ${DST}/data ${DST}/data/wav ${DST}/img ${DST}/log)
if(EXISTS ${SRC}/data)
  file(COPY ${SRC}/data/ DESTINATION ${DST}/data)
endif()
if(EXISTS ${SRC}/img)
  file(COPY ${SRC}/img/ DESTINATION ${DST}/img)
endif()
