# Sourced by packaging/pack: the distributions' packages, each built from
# the sources in OUT by the distribution's own tools (deb: dpkg-buildpackage;
# rpm: rpmbuild --rebuild).
# What runs in the clean root of debian_binaries, as root there, for each
# architecture given. First, online: the build dependencies of each build.
debian_dependencies='set -e
apt-get -q update
for architecture in "$@"; do
  cross=""
  [ "$architecture" = "$(dpkg --print-architecture)" ] || cross="-a $architecture -Pcross,nocheck"
  apt-get -q -y build-dep $cross /build/in/*.dsc
done'
# Then, offline: the builds, each in a fresh tree of the source package.
# dpkg-genbuildinfo dates a .buildinfo by the clock: it is dated as every
# file of the release is, and the .changes that lists it written again.
debian_builds='set -e
umask 022
cd /build
for architecture in "$@"; do
  # As many jobs as the processors that the build may use (-Jauto counts
  # every processor of the machine, those it may not use too).
  options="-us -uc -B -J$(nproc)"
  [ "$architecture" = "$(dpkg --print-architecture)" ] ||
    options="$options -a $architecture -Pcross,nocheck"
  rm -rf tree
  dpkg-source -x in/*.dsc tree >/dev/null
  # A build that fails leaves its log, and nothing else, in out/.
  (cd tree && dpkg-buildpackage $options) >log 2>&1 || {
    rm -f out/*
    mv log "out/failed-$architecture.log"
    exit 0
  }
  date=$(date -u -R -d "@$(dpkg-parsechangelog -l tree/debian/changelog -STimestamp)")
  sed -i "s/^Build-Date: .*/Build-Date: $date/" ./*_"$architecture".buildinfo
  changes=$(ls ./*_"$architecture".changes)
  (cd tree && DEB_HOST_ARCH=$architecture dpkg-genchanges -B -O"../$changes" 2>/dev/null)
  mv ./*_"$architecture".* out/
done'

# Every .deb linked to Debian's C library (deb in cmake/targets), as Debian
# builds one: dpkg-buildpackage, from the Debian source package in OUT, in
# a clean root of this machine's Debian release that mmdebstrap makes (as
# root, or in a user namespace of its own otherwise): natively for this
# machine's processor, with the tests unless DEB_BUILD_OPTIONS says
# nocheck, and with -a and the cross profile for each other one, by its
# cross compiler, with the processor's runtime libraries installed, whose
# symbols give Depends. The root takes the release's main archive alone:
# one version of a library must serve every processor of a root, and the
# security archive builds some processors' libraries later than others.
# Each build gives its .deb, the debug symbols' .deb, the .buildinfo and
# the .changes.
debian_binaries() {
  local own architecture architectures=() includes=() order=()
  own=$(dpkg --print-architecture)
  mapfile -t architectures < <(awk '!/^#/ && $9 ~ /(^|,)deb(,|$)/ { print $6 }' "$source_dir/cmake/targets")
  for architecture in "${architectures[@]}"; do
    if [ "$architecture" = "$own" ]; then
      order=("$own" "${order[@]}")
    else
      order+=("$architecture")
      includes+=("crossbuild-essential-$architecture" "libstdc++6:$architecture")
    fi
  done
  local release
  release=$(. /etc/os-release && echo "$VERSION_CODENAME")
  # mmdebstrap's copy-in and sync-out take paths without spaces: a folder
  # of their own in /tmp.
  local stage
  stage=$(mktemp -d -p /tmp debian-build.XXXXXX)
  mkdir "$stage/in" "$stage/out"
  cp "$out/${name}_$version.orig.tar.gz" "$out/${name}_$debian_version.debian.tar.xz" \
    "$out/${name}_$debian_version.dsc" "$stage/in/"
  local environment=(PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME=/build LC_ALL=C.UTF-8 TZ=UTC)
  [ -z "${DEB_BUILD_OPTIONS:-}" ] || environment+=("DEB_BUILD_OPTIONS=$DEB_BUILD_OPTIONS")
  local options=(--variant=buildd "--architectures=$(IFS=,; echo "${architectures[*]}")")
  [ ${#includes[@]} -eq 0 ] || options+=("--include=$(IFS=,; echo "${includes[*]}")")
  mmdebstrap "${options[@]}" \
    --customize-hook='mkdir -p "$1/build/out"' \
    --customize-hook="copy-in $stage/in /build" \
    --customize-hook="chroot \"\$1\" sh -c '$debian_dependencies' sh ${order[*]}" \
    --customize-hook="unshare --net chroot \"\$1\" env -i $(printf '%q ' "${environment[@]}")sh -c '$debian_builds' sh ${order[*]}" \
    --customize-hook="sync-out /build/out $stage/out" \
    "$release" /dev/null "deb http://deb.debian.org/debian $release main" >"$work/debian-build.log" 2>&1 || {
    tail -n 60 "$work/debian-build.log" >&2
    rm -rf "$stage"
    echo "pack: the .deb files could not be built from the Debian source package" >&2
    exit 1
  }
  local failed
  for failed in "$stage"/out/failed-*.log; do
    [ -f "$failed" ] || continue
    # The output of each test that failed (ctest numbers each of its
    # lines), then how the build ended.
    local tests
    tests=$(sed -n 's|^ *[0-9]*/[0-9]* Test *#\([0-9]*\): .*\*\*\*Failed.*|\1|p' "$failed" | paste -s -d '|')
    [ -z "$tests" ] || grep -E "^($tests): " "$failed" | tail -n 200 >&2
    tail -n 40 "$failed" >&2
    rm -rf "$stage"
    failed=${failed##*/failed-}
    echo "pack: dpkg-buildpackage failed for ${failed%.log}" >&2
    exit 1
  done
  local file
  for file in $(cd "$stage/out" && LC_ALL=C ls); do
    chmod 0644 "$stage/out/$file"
    touch -d "@$SOURCE_DATE_EPOCH" "$stage/out/$file"
    cp "$stage/out/$file" "$out/"
    wrote "$file"
  done
  rm -rf "$stage"
}

# The .rpm of this machine's processor, as rpmbuild --rebuild makes it of
# the source RPM in OUT, its tests (%check) run; with --nodeps, since
# Debian's rpm sees no package that dpkg installed.
rpm() {
  local processor=$rpm_architecture srpm=$name-$version-1.src.rpm
  rpmbuild --quiet --rebuild --nodeps --define "_topdir $work/rpm" "${rpm_defines[@]}" \
    "$out/$srpm" >"$work/rpmbuild.log" 2>&1 || {
    tail -n 40 "$work/rpmbuild.log" >&2
    echo "pack: the .rpm could not be built from $srpm" >&2
    exit 1
  }
  cp "$work/rpm/RPMS/$processor/$name-$version-1.$processor.rpm" "$out/"
  wrote "$name-$version-1.$processor.rpm"
}
