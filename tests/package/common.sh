# Sourced by tests/package/check: what its parts share to look into an
# archive's programs, its manual pages and its Depends, and what lintian and
# rpmlint say (the check of a whole tree is tree.sh).

# Whether SOURCE, a Debian source package, only builds other sources' code
# (as Debian's cross and MinGW-w64 toolchain sources do): a package of it
# on this machine names those sources in its Built-Using. Licence notices
# must name the sources of the code itself.
rebuilds_others() {
  dpkg-query -W -f='${source:Package}\t${Built-Using}\n' |
    awk -F'\t' -v s="$1" '$1 == s && $2 != "" { found = 1 } END { exit !found }'
}

# Runs PROGRAM (with a launcher before it, if any) on the example of the
# program at INDEX in the table and compares its output file with the
# expected one beside the example.
answers() {
  local index=$1
  shift
  local task=${programs[$index]}
  local dir
  dir=$(mktemp -d "$work/run-$task-XXXXXX") || return 1
  cp "$root/examples/$task/${inputs[$index]}" "$dir/"
  (cd "$dir" && "$@" </dev/null >/dev/null 2>&1) || true
  cmp -s "$root/examples/$task/${outputs[$index]}.expected" "$dir/${outputs[$index]}"
}

# What the machine type of PROGRAM reads, as readelf -h (Linux) or objdump
# -f (Windows) prints it.
machine_of() {
  case $1 in
  linux) readelf -h "$2" | sed -n 's/^ *Machine: *//p' ;;
  windows) objdump -f "$2" 2>/dev/null | sed -n 's/^.*file format //p' ;;
  wasi) file -b "$2" ;;
  esac
}

# check_pages NAME SHARE SUFFIX [RUNNER]: the manual pages below SHARE,
# named with SUFFIX (.gz where they are compressed), of this version and
# lint-clean; RUNNER no for an archive without the runner (WASI's, which
# starts no processes).
check_pages() {
  local name=$1 share=$2 suffix=$3 runner=${4:-yes} pages
  pages=("${programs[@]/#/man1/}" man7/contest-programs.7)
  [ "$runner" = no ] || pages+=(man1/contest-programs-check)
  for page in "${pages[@]}"; do
    [[ $page == man7/* ]] || page+=.1
    local file=$share/man/$page$suffix
    if ! zcat -f "$file" 2>/dev/null | grep -q "^\.TH .*contest-programs $version"; then
      fail "$name: no man/$page$suffix of version $version"
    elif [ -n "$(mandoc -T lint -W style "$file" 2>&1)" ]; then
      fail "$name: man/$page$suffix has mandoc notes"
    fi
  done
}

# check_depends DEB BIN DEPENDS: the Depends of a .deb linked to the C
# library, as Debian's tools write them: for each library that a program in
# BIN needs, its Debian package with a version, never an architecture
# qualifier, and for the C library at least the newest GLIBC_ version that a
# program asks for (readelf -V).
check_depends() {
  local deb=$1 bin=$2 depends=$3 program soname package needed=() newest=""
  local -A seen=()
  [[ $depends != *:* ]] || fail "$deb: Depends names an architecture: $depends"
  for program in "$bin"/*; do
    mapfile -t -O "${#needed[@]}" needed < <(readelf -d "$program" |
      sed -n 's/^.*(NEEDED).*\[\(.*\)\]$/\1/p')
    newest=$( (echo "${newest:-0}"; readelf -V "$program" | grep -o 'Name: GLIBC_[0-9.]*' |
      sed 's/.*_//') | sort -V | tail -n 1)
  done
  for soname in $(printf '%s\n' "${needed[@]}" | sort -u); do
    case $soname in
    libc.so.* | libm.so.* | ld*.so.*) package=libc6 ;;
    libstdc++.so.6) package=libstdc++6 ;;
    libgcc_s.so.1) package=libgcc-s1 ;;
    *) fail "$deb: a program needs $soname, of no package known here"; continue ;;
    esac
    [ -z "${seen[$package]:-}" ] || continue
    seen[$package]=1
    local version
    version=$(tr ',' '\n' <<<"$depends" | sed -n "s/^ *$package (>= \([^)]*\))\$/\1/p")
    if [ -z "$version" ]; then
      fail "$deb: Depends \"$depends\" has no versioned $package, which holds $soname"
    elif [ "$package" = libc6 ] && dpkg --compare-versions "$version" lt "$newest"; then
      fail "$deb: Depends asks for libc6 (>= $version), but a program needs GLIBC_$newest"
    fi
  done
}

# What a distribution's checker says of PACKAGE beyond what it may say.
# lintian_tags FILE [FILE...]: what lintian --pedantic says of the first,
# with the others (the files a .dsc names) beside it. lintian misreads a
# path with letters outside ASCII (it decodes its bytes as Latin-1 and
# encodes them again), in the files' names and in TMPDIR alike, and then
# finds nothing or reports a changelog it could not read: it checks copies
# in a folder of its own under /tmp, with its temporary files there.
lintian_tags() {
  local copy
  copy=$(mktemp -d -p /tmp lintian.XXXXXX)
  cp -- "$@" "$copy/"
  TMPDIR=$copy lintian --pedantic "$copy/$(basename "$1")" 2>/dev/null || true
  rm -rf "$copy"
}
rpmlint_tags() {
  rpmlint -c "$root/packaging/rpmlint.toml" "$1" 2>/dev/null | grep -E '^[^ ]+: [EW]: ' |
    grep -v -E ': (E: no-signature|W: invalid-license|W: wrong-file-end-of-line-encoding)( |$)' || true
}

