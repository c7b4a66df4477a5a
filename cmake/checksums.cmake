# Run by CPack after each generator has made this build's archives, which
# come last: writes SHA256SUMS beside them, one line per archive of the
# folder (every target's), in the format that `sha256sum -c SHA256SUMS`
# checks. The archives of the generator that runs it are still in CPack's
# own folder (CPACK_PACKAGE_FILES), about to be copied beside the others.
file(GLOB archives ${CPACK_PACKAGE_DIRECTORY}/*.tar.gz ${CPACK_PACKAGE_DIRECTORY}/*.deb
  ${CPACK_PACKAGE_DIRECTORY}/*.zip)
set(names "")
foreach(archive IN LISTS archives CPACK_PACKAGE_FILES)
  get_filename_component(name ${archive} NAME)
  file(SHA256 ${archive} sum_${name}) # made again now: the new one's
  list(APPEND names ${name})
endforeach()
list(REMOVE_DUPLICATES names)
list(SORT names)
set(sums "")
foreach(name IN LISTS names)
  string(APPEND sums "${sum_${name}}  ${name}\n")
endforeach()
file(WRITE ${CPACK_PACKAGE_DIRECTORY}/SHA256SUMS "${sums}")

# With a GnuPG key named in SIGNING_KEY (in the environment, and in gpg's own
# key ring: never in this repository), a detached armoured signature of it.
set(signature ${CPACK_PACKAGE_DIRECTORY}/SHA256SUMS.asc)
file(REMOVE ${signature})
if(NOT "$ENV{SIGNING_KEY}" STREQUAL "")
  execute_process(COMMAND gpg --batch --yes --local-user $ENV{SIGNING_KEY} --armor
    --detach-sign --output ${signature} ${CPACK_PACKAGE_DIRECTORY}/SHA256SUMS
    RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "gpg could not sign SHA256SUMS with the key $ENV{SIGNING_KEY}")
  endif()
endif()
