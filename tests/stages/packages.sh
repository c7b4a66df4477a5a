# Sourced by tests/run-all: the package stage, the archives of every target
# with their check, their signature, and the same archives built again
# elsewhere by another user.

# The package workflow, unsigned, as a user runs it; the check of what it
# wrote; the signing of SHA256SUMS, on a copy of it, with a throw-away key
# of a key ring of its own (build/package keeps no signature that nobody
# can verify); then the same workflow again, elsewhere, which must write
# the same bytes.
packages() {
  local status=0
  cmake --workflow --preset package || status=$?
  if [ "$status" -eq 0 ]; then
    mkdir -p "$wine_dir/tmp"
    env "${wine_environment[@]}" tests/package/check build/package || status=$?
    env "${wine_environment[@]}" "$wineserver" -k 2>/dev/null || true
    signed || status=1
  fi
  [ "$status" -eq 0 ] && reproduced || status=1
  return "$status"
}

# packaging/checksums with SIGNING_KEY, on a copy of build/package's
# archives and SHA256SUMS: the same SHA256SUMS, and a signature that gpg
# verifies with the key.
signed() {
  local copy status=0
  copy=$(mktemp -d)
  GNUPGHOME=$copy/gnupg
  mkdir -m 0700 "$GNUPGHOME"
  export GNUPGHOME
  gpg --batch --quiet --passphrase '' --quick-generate-key 'contest-programs test <test@example.invalid>' \
    ed25519 sign never 2>/dev/null
  local key
  key=$(gpg --batch --with-colons --list-keys | awk -F: '/^fpr:/ { print $10; exit }')
  cut -c67- build/package/SHA256SUMS >"$copy/archives"
  while read -r archive; do
    ln -s "$root/build/package/$archive" "$copy/$archive"
  done <"$copy/archives"
  SIGNING_KEY=$key packaging/checksums "$copy" "$copy/archives" || status=1
  if [ "$status" -eq 0 ] && cmp build/package/SHA256SUMS "$copy/SHA256SUMS" &&
    gpg --batch --verify "$copy/SHA256SUMS.asc" "$copy/SHA256SUMS" 2>/dev/null; then
    echo "packages: SHA256SUMS, signed on a copy with a throw-away key, verifies"
  else
    echo "packages: the signing of SHA256SUMS on a copy failed, or gpg does not verify it"
    status=1
  fi
  gpgconf --kill all
  unset GNUPGHOME
  rm -rf "$copy"
  return "$status"
}

# The package workflow once more, from the source archive that the first
# wrote (no git), unpacked in a folder with a space in its name, on tmpfs
# where there is one, with umask 077 (its files 0600 and 0700, as a clone
# made under that umask has them), at another time, and as another user
# when run by root: every archive and SHA256SUMS must be byte for byte those
# of build/package, the source archive among them.
reproduced() {
  local copy
  copy=$(mktemp -d -p /dev/shm 2>/dev/null || mktemp -d)
  local tree="$copy/source tree"
  mkdir "$tree"
  (umask 077 && tar -C "$tree" --strip-components=1 --no-same-permissions \
    -xzf "build/package/contest-programs-$(cat build/package/version).tar.gz")
  local as=() by="" subordinate=""
  if [ "$(id -u)" = 0 ]; then
    chown -R nobody "$copy"
    as=(setpriv --reuid=nobody --regid=nogroup --clear-groups)
    by=" by nobody"
    # The .deb builds' clean root, which a plain user's mmdebstrap makes in
    # a user namespace: nobody's subordinate ids for this build, if it
    # has none.
    if ! grep -q '^nobody:' /etc/subuid 2>/dev/null; then
      subordinate=3000000000-3000065535
      usermod --add-subuids "$subordinate" --add-subgids "$subordinate" nobody
    fi
  fi
  local status=0
  (cd "$tree" && "${as[@]}" env HOME="$copy" sh -c 'umask 077 && cmake --workflow --preset package' \
    >"$copy.log" 2>&1) || {
    tail -n 30 "$copy.log"
    status=1
  }
  [ -z "$subordinate" ] || usermod --del-subuids "$subordinate" --del-subgids "$subordinate" nobody
  if [ "$status" -eq 0 ]; then
    # The same files, with the same modes, and the same bytes in each.
    local listing
    listing() { (cd "$1" && stat -c '%n %a' -- *.tar.gz *.tar.xz *.dsc *.deb *.rpm *.zip *.changes *.buildinfo SHA256SUMS | LC_ALL=C sort); }
    diff <(listing build/package) <(listing "$tree/build/package") || {
      echo "packages: the second build wrote other files or modes (< first, > second)"
      status=1
    }
    local file
    for file in $(cd build/package && ls -- *.tar.gz *.tar.xz *.dsc *.deb *.rpm *.zip *.changes *.buildinfo SHA256SUMS); do
      cmp "build/package/$file" "$tree/build/package/$file" || status=1
    done
    [ "$status" -ne 0 ] ||
      echo "packages: a second build, on a copy in $copy with umask 077$by, wrote the same files and bytes"
  fi
  rm -rf "$copy" "$copy.log"
  return "$status"
}
