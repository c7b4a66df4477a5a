# contest_source_version(LINE VERSION OUT): whether LINE, the first line of
# debian/changelog, gives VERSION,
# the project's, as the upstream version: OUT is TRUE or FALSE. A Debian
# version may add what Debian's own uploads add to it: an epoch before it
# ("1:"), a Debian revision after it ("-1"), and a binNMU, a stable update or
# a backport after that ("+b1", "+deb12u1", "~bpo12+1"). A native version
# itself may add a binNMU ("1.0.0+b1").
function(contest_source_version line version out)
  string(REPLACE "." "\\." upstream "${version}")
  set(debian_suffix "([-+~][A-Za-z0-9.+~-]*)?")
  if(line MATCHES "^contest-programs \\(([0-9]+:)?${upstream}${debian_suffix}\\) ")
    set(${out} TRUE PARENT_SCOPE)
  else()
    set(${out} FALSE PARENT_SCOPE)
  endif()
endfunction()
