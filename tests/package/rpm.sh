# Sourced by tests/package/check: the .rpm.
stripped=true
for target in "${targets[@]}"; do
  read -r -a launcher <<<"${launchers[$target]}"
  archive=contest-programs-$version-${archives[$target]}
  # The .rpm of this machine's own target, linked to the C library, its
  # dependencies found by rpm.
  if [[ ${ships[$target]} == *,rpm,* ]]; then
    rpm=contest-programs-$version-1.${rpms[$target]}.rpm
    mkdir "$work/rpm"
    if [ -f "$build/$rpm" ] && (cd "$work/rpm" && rpm2cpio "$build/$rpm" | cpio -idm --quiet); then
      documents=(README)
      licence_dir=$work/rpm/usr/share/licenses/contest-programs-$version
      check_tree "$rpm" "$target" dynamic "$work/rpm/usr/bin" \
        "$work/rpm/usr/share/doc/contest-programs" ""
      check_pages "$rpm" "$work/rpm/usr/share" ""
      licence_dir=""
      [ -f "$work/rpm/usr/share/licenses/contest-programs-$version/LICENSE" ] || fail "$rpm: no licence"
      [ "$(rpm -qp --qf '%{LICENSE} %{PREFIXES}' "$build/$rpm")" = "MIT (none)" ] ||
        fail "$rpm: not MIT, or relocatable"
      rpm -qpR "$build/$rpm" | grep -q '^libc\.so\.6' || fail "$rpm: needs no C library"
      tags=$(rpmlint_tags "$build/$rpm")
      [ -z "$tags" ] || fail "$rpm: rpmlint says: $tags"
    else
      fail "no .rpm of $target"
    fi
  fi
done
