# Sourced by tests/run-all: the sources stage, the release built from its
# sources as distributions build them.

# from_source: what a distribution does with the release's sources, those
# that the package stage wrote to build/package (whose .deb files are
# themselves dpkg-buildpackage's, in a clean root). The source archive,
# unpacked in a folder whose name has a space and letters outside ASCII,
# passes examples/show without git. As root, in a clean Debian 12 root
# (mmdebstrap --variant=buildd, made afresh, with the build dependencies
# of the .dsc, and no network once it is made), the source package builds
# again as a binNMU would (a binary-only changelog entry, version +b1): the
# .deb holds the files and the Depends of the release's own, lintian
# --pedantic says nothing of it, and the release's .deb passes its
# autopkgtest in that root. The source RPM builds with rpmbuild -ba (with
# --nodeps: Debian's rpm sees no package that dpkg installed), its tests
# (%check) pass, rpmlint says no more than of the release's .rpm, it holds
# the release's files, and installed in a root of its own its runner
# passes the case files.
from_source() {
  local version status=0
  version=$(cat build/package/version)
  local name=contest-programs-$version
  local work
  work=$(mktemp -d)
  local tree="$work/Über Quellen/$name"
  mkdir -p "${tree%/*}"
  tar -C "${tree%/*}" -xzf "build/package/$name.tar.gz"
  echo "== examples/show in the unpacked source archive"
  (cd "$tree" && examples/show >"$work/show.log" 2>&1) || {
    tail -n 20 "$work/show.log"
    status=1
  }

  local architecture debian_version
  architecture=$(dpkg --print-architecture)
  debian_version=$(dpkg-parsechangelog -l debian/changelog -SVersion)
  local deb=contest-programs_$debian_version binnmu=contest-programs_$debian_version+b1
  if [ "$(id -u)" != 0 ]; then
    echo "from_source: the Debian build in a clean root skipped: mmdebstrap and chroot need root"
  else
    echo "== a binNMU by dpkg-buildpackage in a clean Debian $oldest_release root"
    local build_root=$debian_roots/$oldest_release-buildd
    rm -rf "$build_root"
    mkdir -p "$debian_roots"
    mmdebstrap --variant=buildd --include=apt-utils "$oldest_release" "$build_root" \
      >"$work/mmdebstrap.log" 2>&1 || {
      tail -n 20 "$work/mmdebstrap.log"
      rm -rf "$work"
      return 1
    }
    mkdir "$build_root/build"
    cp "build/package/$deb.dsc" "build/package/$deb.debian.tar.xz" \
      "build/package/contest-programs_$version.orig.tar.gz" "$build_root/build/"
    chroot "$build_root" sh -c "apt-get -q update && apt-get -q -y build-dep /build/$deb.dsc" \
      >"$work/build-dep.log" 2>&1 || {
      tail -n 20 "$work/build-dep.log"
      status=1
    }
    # The binNMU's changelog entry, as Debian's build daemons write one.
    local entry
    entry="contest-programs ($debian_version+b1) unstable; urgency=low, binary-only=yes

  * Binary-only non-maintainer upload for $architecture; no source changes.
  * Rebuild against the archive's libraries.

 -- Build daemon <buildd@contest-programs.invalid>  $(date -u -R)
"
    # Offline from here: a network of its own, with nothing in it.
    unshare --net --mount --pid --fork sh -c 'mount -t proc proc "$0/proc" &&
      chroot "$0" sh -c "cd /build && dpkg-source -x $1.dsc tree >/dev/null && cd tree &&
        { printf \"%s\n\" \"\$2\"; cat debian/changelog; } >changelog && mv changelog debian/changelog &&
        dpkg-buildpackage -us -uc -B -J$(nproc)" sh "$1" "$2"' "$build_root" "$deb" "$entry" \
      >"$work/dpkg-buildpackage.log" 2>&1 || {
      tail -n 30 "$work/dpkg-buildpackage.log"
      status=1
    }
    local built=$build_root/build
    if [ "$status" -eq 0 ]; then
      [ "$(dpkg-deb -f "$built/${binnmu}_$architecture.deb" Version)" = "$debian_version+b1" ] || {
        echo "from_source: the binNMU's .deb is not version $debian_version+b1"
        status=1
      }
      # lintian misreads a path with letters outside ASCII (the package
      # check says more): it checks copies in a folder under /tmp.
      local said checked
      checked=$(mktemp -d -p /tmp lintian.XXXXXX)
      cp -- "$built/${binnmu}_$architecture.changes" "$built"/*.deb "$built"/*.buildinfo "$checked/"
      said=$(TMPDIR=$checked lintian --pedantic "$checked/${binnmu}_$architecture.changes" 2>&1 |
        grep -v '^running with root privileges' || true)
      rm -rf "$checked"
      [ -z "$said" ] || {
        echo "lintian --pedantic says of the binNMU: $said"
        status=1
      }
      # (The binNMU's changelog entry lies in a file of its own.)
      local files
      files() {
        dpkg-deb -c "$1" | awk '{ print $1, $6 }' | grep -v -x -F -- \
          "-rw-r--r-- ./usr/share/doc/contest-programs/changelog.Debian.$architecture.gz" | sort
      }
      diff <(files "build/package/${deb}_$architecture.deb") <(files "$built/${binnmu}_$architecture.deb") || {
        echo "from_source: the binNMU's .deb holds other files than the release's (< release, > binNMU)"
        status=1
      }
      [ "$(dpkg-deb -f "build/package/${deb}_$architecture.deb" Depends)" = \
        "$(dpkg-deb -f "$built/${binnmu}_$architecture.deb" Depends)" ] || {
        echo "from_source: the binNMU's .deb has other Depends than the release's"
        status=1
      }
    fi
    echo "== autopkgtest of the release's .deb in the root, offline"
    unshare --net autopkgtest -q "build/package/${deb}_$architecture.deb" "$built/$deb.dsc" -- chroot "$build_root" \
      >"$work/autopkgtest.log" 2>&1 || {
      tail -n 30 "$work/autopkgtest.log"
      status=1
    }
  fi

  echo "== rpmbuild -ba from the source archive"
  local rpm_top=$work/rpm rpm=$name-1.$(rpm --eval '%{_arch}').rpm
  mkdir -p "$rpm_top/SOURCES"
  cp "build/package/$name.tar.gz" "$rpm_top/SOURCES/"
  rpmbuild -ba --nodeps --define "_topdir $rpm_top" build/package/contest-programs.spec \
    >"$work/rpmbuild.log" 2>&1 || {
    tail -n 30 "$work/rpmbuild.log"
    status=1
  }
  if [ -f "$rpm_top/RPMS/$(rpm --eval '%{_arch}')/$rpm" ]; then
    local rpm_files
    rpm_files() { rpm -qpl "$1" | grep -v '^/usr/lib/\.build-id' | sort; }
    diff <(rpm_files "build/package/$rpm") <(rpm_files "$rpm_top/RPMS/$(rpm --eval '%{_arch}')/$rpm") || {
      echo "from_source: the .rpm built from source holds other files than the release's (< release, > source)"
      status=1
    }
    # Installed (in a root of its own: Debian's rpm has no database of
    # the system), its runner passes the case files with its programs.
    local rpm_root=$work/rpm-root
    rpm --root "$rpm_root" --dbpath /var/lib/rpm --nodeps --noscripts -i \
      "$rpm_top/RPMS/$(rpm --eval '%{_arch}')/$rpm" >"$work/rpm-install.log" 2>&1 &&
      "$rpm_root/usr/bin/contest-programs-check" >"$work/rpm-check.log" 2>&1 || {
      tail -n 20 "$work/rpm-install.log" "$work/rpm-check.log"
      echo "from_source: the .rpm built from source does not install, or its runner fails"
      status=1
    }
    # Debian's rpm strips only the debugging sections (brp-strip -g);
    # a distribution's own find-debuginfo strips the rest.
    local said
    said=$(rpmlint -c packaging/rpmlint.toml "$rpm_top/RPMS/"*/*.rpm "$rpm_top/SRPMS/"*.rpm 2>/dev/null |
      grep -E '^[^ ]+: [EW]: ' | grep -v -E ': (E: no-signature|W: invalid-license|W: wrong-file-end-of-line-encoding|W: unstripped-binary-or-object)( |$)' || true)
    [ -z "$said" ] || {
      echo "rpmlint says of the packages built from source: $said"
      status=1
    }
  fi
  rm -rf "$work"
  [ "$status" -ne 0 ] || echo "from_source: the source archive, a binNMU of the Debian source package and the RPM recipe build and pass"
  return "$status"
}
