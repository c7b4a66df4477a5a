# Sourced by packaging/pack: the sources (source: the source archive; dsc:
# the Debian source package; srpm: the source RPM).
# The source archive: the files of the source tree (packaging/source-files)
# below one top folder named by the version, from which every other archive
# builds, without git.
source_archive() {
  local top=$name-$version
  mkdir -p "$work/source/$top"
  (cd "$source_dir" && packaging/source-files | tar -T - -cf -) | tar -C "$work/source/$top" -xf -
  normalize "$work/source"
  tar --sort=name --mtime="@$SOURCE_DATE_EPOCH" --owner=0 --group=0 --numeric-owner \
    --format=gnu -C "$work/source" -cf - "$top" | gzip -9n >"$out/$top.tar.gz"
  wrote "$top.tar.gz"
}

# The Debian source package, from the source archive, as dpkg-source makes
# it: the source archive itself as the .orig.tar.gz (its bytes, named as
# Debian names it), debian/ in the .debian.tar.xz, and the .dsc.
debian_source() {
  local top=$name-$version
  mkdir -p "$work/dsc"
  cp "$out/$top.tar.gz" "$work/dsc/${name}_$version.orig.tar.gz"
  tar -C "$work/dsc" -xzf "$out/$top.tar.gz"
  (cd "$work/dsc" && dpkg-source --build "$top" >/dev/null)
  local file
  for file in "${name}_$version.orig.tar.gz" "${name}_$debian_version.debian.tar.xz" \
    "${name}_$debian_version.dsc"; do
    cp "$work/dsc/$file" "$out/"
    wrote "$file"
  done
}

# The source RPM: the build's contest-programs.spec (from
# packaging/contest-programs-rpm.in) with the source archive.
# It records that build file with its macros expanded, so the folders it names are
# the same for every builder: the current folder, relative. It records the
# owner and mode of its two files too: under fakeroot, root for every
# builder, and 0644 (the build file is as the clone or the unpacked tree has
# it, 0600 under umask 077).
source_rpm() {
  local top=$name-$version
  mkdir -p "$work/srpm/SOURCES" "$work/srpm/SRPMS"
  cp "$out/$top.tar.gz" "$build/$name.spec" "$work/srpm/SOURCES/"
  chmod 0644 "$work/srpm/SOURCES/$top.tar.gz" "$work/srpm/SOURCES/$name.spec"
  local folder relative=()
  for folder in _topdir _builddir _buildrootdir _rpmdir _sourcedir; do
    relative+=(--define "$folder .")
  done
  (cd "$work/srpm/SOURCES" && fakeroot rpmbuild --quiet -bs "${relative[@]}" \
    --define "_srcrpmdir $work/srpm/SRPMS" "${rpm_defines[@]}" \
    "$name.spec" >/dev/null)
  cp "$work/srpm/SRPMS/$name-$version-1.src.rpm" "$out/"
  wrote "$name-$version-1.src.rpm"
}
