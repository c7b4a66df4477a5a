# cmake -DBUILD=DIR -DOUT=DIR -P cmake/collect.cmake: copies the archives
# that the last build in BUILD wrote, as BUILD/archives names them
# (packaging/pack), into OUT, where the package workflow gathers every
# target's, with their modes and times. An archive that BUILD holds from an
# earlier build (of another version, or of a kind that its target no longer
# ships) stays behind.
if(NOT EXISTS "${BUILD}/archives")
  message(FATAL_ERROR "collect: ${BUILD} wrote no archives")
endif()
file(STRINGS "${BUILD}/archives" archives)
list(TRANSFORM archives PREPEND "${BUILD}/")
file(MAKE_DIRECTORY "${OUT}")
file(COPY ${archives} DESTINATION "${OUT}")
