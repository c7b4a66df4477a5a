# Sourced by tests/package/check: what is published, and only that, with
# its sums and its modes.
# Exactly the archives that the targets ship, of this version, and no
# other archive or signature (one of an earlier build, of another version),
# in the folder and in SHA256SUMS, which must check.
expected=$(printf '%s\n' "$source_top.tar.gz" "contest-programs_$version.orig.tar.gz" \
  "contest-programs_$debian_version.dsc" "contest-programs_$debian_version.debian.tar.xz" \
  "contest-programs-$version-1.src.rpm" | LC_ALL=C sort - <(
for target in "${targets[@]}"; do
  [[ ${ships[$target]} != *,tgz,* ]] || echo "contest-programs-$version-${archives[$target]}.tar.gz"
  [[ ${ships[$target]} != *,zip,* ]] || echo "contest-programs-$version-${archives[$target]}.zip"
  [[ ${ships[$target]} != *,web,* ]] || echo "contest-programs-$version-web.zip"
  [[ ${ships[$target]} != *,deb,* && ${ships[$target]} != *,deb-static,* ]] ||
    echo "contest-programs_${debian_version}_${debian[$target]}.deb"
  if [[ ${ships[$target]} == *,deb,* ]]; then
    for suffix in buildinfo changes; do
      echo "contest-programs_${debian_version}_${debian[$target]}.$suffix"
    done
    echo "contest-programs-dbgsym_${debian_version}_${debian[$target]}.deb"
  fi
  [[ ${ships[$target]} != *,rpm,* ]] || echo "contest-programs-$version-1.${rpms[$target]}.rpm"
done | LC_ALL=C sort))
listed=$(cut -c67- "$build/SHA256SUMS" 2>/dev/null || true)
present=$(cd "$build" && find . -maxdepth 1 -type f \( -name '*.tar.gz' -o -name '*.deb' -o -name '*.rpm' \
  -o -name '*.zip' -o -name '*.asc' -o -name '*.dsc' -o -name '*.tar.xz' -o -name '*.changes' \
  -o -name '*.buildinfo' \) -printf '%f\n' |
  grep -v -x -F SHA256SUMS.asc | LC_ALL=C sort || true)
[ "$present" = "$expected" ] ||
  fail "$(basename "$build") holds $(comm -13 <(echo "$expected") <(echo "$present") | paste -s -d ' ')" \
    "beside the archives of version $version, and lacks" \
    "$(comm -23 <(echo "$expected") <(echo "$present") | paste -s -d ' ')"
[ "$listed" = "$(LC_ALL=C sort <<<"$listed")" ] || fail "SHA256SUMS: not sorted by name"
[ "$(LC_ALL=C sort <<<"$listed")" = "$expected" ] || fail "SHA256SUMS: lists $listed, not $expected"
(cd "$build" && sha256sum --quiet -c SHA256SUMS) || fail "SHA256SUMS: a sum is wrong"
# Anyone may read what is published.
for file in "$build"/*.tar.gz "$build"/*.tar.xz "$build"/*.dsc "$build"/*.deb "$build"/*.rpm \
  "$build"/*.zip "$build"/*.changes "$build"/*.buildinfo "$build"/SHA256SUMS*; do
  [ ! -e "$file" ] || [ "$(stat -c %a "$file")" = 644 ] ||
    fail "$(basename "$file"): mode $(stat -c %a "$file"), not 644"
done
# Signed with the key named in SIGNING_KEY, if any.
if [ -n "${SIGNING_KEY:-}" ]; then
  gpg --batch --verify "$build/SHA256SUMS.asc" "$build/SHA256SUMS" 2>/dev/null ||
    fail "SHA256SUMS.asc: no good signature of SHA256SUMS by $SIGNING_KEY"
fi
