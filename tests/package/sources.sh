# Sourced by tests/package/check: the sources and the packages'
# descriptions.
# The sources: the source archive holds the files of this tree
# (packaging/source-files) below one top folder of the version; the Debian
# source package is that archive's tree but for the files of version
# control, and lintian says nothing of it;
# the source RPM holds the RPM build file and that archive, and rpmlint says nothing
# of it. The archives whose programs are static name the source archive in
# their relinking offer.
source_top=contest-programs-$version
if [ -f "$build/$source_top.tar.gz" ]; then
  diff <("$root/packaging/source-files" | sed "s|^|$source_top/|") \
    <(tar -tzf "$build/$source_top.tar.gz" | grep -v '/$' | LC_ALL=C sort) >/dev/null ||
    fail "$source_top.tar.gz: not the files of the source tree below $source_top/"
  mkdir "$work/source" "$work/debian-source"
  tar -C "$work/source" -xzf "$build/$source_top.tar.gz"
  dsc=contest-programs_$debian_version.dsc
  orig=contest-programs_$version.orig.tar.gz
  cmp -s "$build/$orig" "$build/$source_top.tar.gz" || fail "$orig: not the bytes of $source_top.tar.gz"
  if [ -f "$build/$dsc" ] && dpkg-source -x "$build/$dsc" "$work/debian-source/$source_top" >/dev/null 2>&1; then
    # (dpkg-source leaves out the files of version control, .git*, and
    # adds quilt's folder, .pc.)
    diff -r -x '.git*' -x .pc "$work/source/$source_top" "$work/debian-source/$source_top" >/dev/null ||
      fail "$dsc: not the tree of $source_top.tar.gz"
    tags=$(lintian_tags "$build/$dsc" "$build/$orig" "$build/contest-programs_$debian_version.debian.tar.xz")
    [ -z "$tags" ] || fail "$dsc: lintian --pedantic says: $tags"
  else
    fail "no $dsc, or dpkg-source cannot unpack it"
  fi
  srpm=contest-programs-$version-1.src.rpm
  if [ -f "$build/$srpm" ]; then
    mkdir "$work/srpm"
    (cd "$work/srpm" && rpm2cpio "$build/$srpm" | cpio -idm --quiet)
    cmp -s "$work/srpm/$source_top.tar.gz" "$build/$source_top.tar.gz" &&
      cmp -s "$work/srpm/contest-programs.spec" "$build/contest-programs.spec" ||
      fail "$srpm: not the RPM build file and $source_top.tar.gz"
    tags=$(rpmlint_tags "$build/$srpm")
    [ -z "$tags" ] || fail "$srpm: rpmlint says: $tags"
  else
    fail "no $srpm"
  fi
  for notices in "$build/doc/THIRD-PARTY-NOTICES.in"; do
    "$root/packaging/select" "tgz static" "$notices" | tr -s ' \n' '  ' |
      grep -q -F "the sources of this version are $source_top.tar.gz" ||
      fail "THIRD-PARTY-NOTICES: the relinking offer does not name $source_top.tar.gz"
  done
else
  fail "no $source_top.tar.gz"
fi
# The packages' descriptions name every program with its summary, each on a
# line of its own (verbatim in a .deb's: two spaces before it).
descriptions=()
for package in "$build"/contest-programs_*.deb "$build"/contest-programs-*.rpm; do
  [[ $package == *-dbgsym_* || $package == *.src.rpm || ! -f $package ]] || descriptions+=("$package")
done
[ ${#descriptions[@]} -gt 0 ] || fail "no .deb and no .rpm to read a description from"
for package in "${descriptions[@]}"; do
  if [[ $package == *.deb ]]; then
    description=$(dpkg-deb -f "$package" Description)
  else
    description=$(rpm -qp --qf '%{DESCRIPTION}' "$package")
  fi
  while IFS=$'\t' read -r program _ _ _ summary; do
    grep -q -x -F -e "  $program: $summary" -e "$program: $summary" <<<"$description" ||
      fail "${package##*/}: its description lacks \"$program: $summary\""
  done < <(grep -v '^#' "$build/programs.tsv")
done
