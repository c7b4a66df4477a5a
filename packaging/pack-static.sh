# Sourced by packaging/pack: the archives of static programs, which need
# nothing but themselves (tgz, zip, web, and deb-static where Debian has no
# C library of the processor), with the licences and sources of the runtime
# code that they carry.
# The libraries that the compiler links into every program, by system.
case $system in
linux) libraries=(libc.a libstdc++.a libgcc.a libgcc_eh.a) ;;
windows) libraries=(crt2.o libmingw32.a libmingwex.a libmsvcrt.a libkernel32.a libstdc++.a libgcc.a
  libgcc_eh.a) ;;
wasi) libraries=(libc.a libc++.a libc++abi.a "libclang_rt.builtins-$gnu.a") ;;
esac
# How the compiler is asked where a library is: clang for WASI with its
# target and the system's WASI files.
compiler_words=("$(cat "$build/compiler")")
[ "$system" != wasi ] || compiler_words+=("--target=$triple" --sysroot=/usr)

# The Debian source package and version of each library, as "library
# package source version" lines, from this machine's compiler and dpkg.
# A package built from another source's code (Debian's cross and MinGW-w64
# libraries are built by packaging sources that hold only scripts) names
# the real source in its Built-Using; where that names several (the cross
# C library lists the compiler, binutils and linux it was built with), the
# source of this machine's own library of that name is the one.
library_sources() {
  local library file package built source
  for library in "${libraries[@]}"; do
    if [[ $library == libclang_rt.* ]]; then
      file=$(readlink -f "$("${compiler_words[@]}" -print-libgcc-file-name)")
    else
      file=$(readlink -f "$("${compiler_words[@]}" -print-file-name="$library")")
    fi
    package=$(dpkg -S "$file" | sed -n '1s/:.*//p')
    built=$(dpkg-query -W -f='${Built-Using}' "$package")
    if [ -z "$built" ]; then
      source=$(dpkg-query -W -f='${source:Package} ${source:Version}' "$package")
    elif [[ $built != *,* ]]; then
      source=$(sed 's/^\([^ ]*\) (= \(.*\))$/\1 \2/' <<<"$built")
    else
      local own
      own=$(dpkg -S "$(readlink -f "$(c++ -print-file-name="$library")")" 2>/dev/null | sed -n '1s/:.*//p')
      own=$(dpkg-query -W -f='${source:Package}' "$own" 2>/dev/null) || own=""
      source=$(tr ',' '\n' <<<"$built" | sed -n "s/^ *\($own\) (= \(.*\))\$/\1 \2/p")
      [ -n "$own" ] && [ -n "$source" ] || {
        echo "pack: $package, which holds $library, is built from $built: which of them is $library's source?" >&2
        exit 1
      }
    fi
    echo "$library $package $source"
  done
}

# third_party DIR [.txt]: the licences of the runtime code that the static
# programs carry, the copyright files of its Debian packages (every notice
# of theirs) and SOURCES, the exact sources, in DIR; with .txt, as text
# files for Windows, with that extension and CR LF line ends.
third_party() {
  local dir=$1 suffix=${2:-} sources
  mkdir -p "$dir"
  sources=$(library_sources)
  [ "$system" != linux ] || cp /usr/share/common-licenses/LGPL-2.1 "$dir/LGPL-2.1"
  # WASI's libraries are LLVM's and wasi-libc, under Apache-2.0 with LLVM's
  # exception and permissive licences that their copyright files hold.
  if [ "$system" = wasi ]; then
    cp /usr/share/common-licenses/Apache-2.0 "$dir/Apache-2.0"
  else
    cp /usr/share/common-licenses/GPL-3 "$dir/GPL-3"
  fi
  local source package
  while read -r source package; do
    cp "/usr/share/doc/$package/copyright" "$dir/$source.copyright"
  done < <(awk '!seen[$3]++ { print $3, $2 }' <<<"$sources")
  if [ "$system" != wasi ]; then
    # The exception, as GCC's copyright files hold it.
    awk '/^GCC RUNTIME LIBRARY EXCEPTION$/ { on = 1 } on { print }
      on && /requirements of the license of GCC\.$/ { exit }' "$dir"/*.copyright \
      >"$dir/GCC-RUNTIME-LIBRARY-EXCEPTION-3.1"
    grep -q 'No Weakening of GCC Copyleft' "$dir/GCC-RUNTIME-LIBRARY-EXCEPTION-3.1" || {
      echo "pack: no GCC Runtime Library Exception in the copyright files of $(awk '{ print $2 }' <<<"$sources" | sort -u | paste -s -d ' ')" >&2
      exit 1
    }
  fi
  {
    echo "The libraries that the compiler linked into the programs of this archive, the"
    echo "Debian packages that held them on the machine that built it, and the source"
    echo "package and version of each, which Debian's snapshot archive keeps:"
    echo
    printf '%-30s %-34s %s\n' library package "source and version"
    awk '{ printf "%-30s %-34s %s %s\n", $1, $2, $3, $4 }' <<<"$sources"
    echo
    awk '!seen[$3]++ { print "  https://snapshot.debian.org/package/" $3 "/" $4 "/" }' <<<"$sources"
    echo
    echo "NAME.copyright is the copyright file of that source's package, with every"
    echo "notice of the code it holds; the licences' full texts are"
    (cd "$dir" && ls -- *-[0-9]* | grep -v '\.copyright$' | paste -s -d ' ' | sed 's/ /, /g; s/$/./')
  } >"$dir/SOURCES"
  if [ -n "$suffix" ]; then
    local file
    for file in "$dir"/*; do
      sed 's/$/\r/' "$file" >"$file$suffix"
      rm "$file"
    done
  fi
}

# Built-Using: the sources of the libraries linked into the programs.
built_using() {
  library_sources | awk '!seen[$3]++ { printf "%s%s (= %s)", n++ ? ", " : "", $3, $4 }'
}

# A .tar.gz with one top folder, TARGET's name.
tgz() {
  local top=$name-$version-$archive_target
  install "$work/tgz" "/$top"
  strip_programs "$work/tgz/$top/bin"
  local tags="tgz static"
  [ "$system" != wasi ] || tags="wasi static"
  documents "$tags" "$work/tgz/$top/share/doc/$name"
  # The README at the top, where someone who has just unpacked it looks, as
  # in the .zip.
  mv "$work/tgz/$top/share/doc/$name/README" "$work/tgz/$top/README"
  third_party "$work/tgz/$top/share/doc/$name/third-party"
  normalize "$work/tgz"
  tar --sort=name --mtime="@$SOURCE_DATE_EPOCH" --owner=0 --group=0 --numeric-owner \
    --format=gnu -C "$work/tgz" -cf - "$top" | gzip -9n >"$out/$top.tar.gz"
  wrote "$top.tar.gz"
}

# A .zip with one top folder, TARGET's name.
zip_archive() {
  local top=$name-$version-$archive_target
  install "$work/zip" "/$top"
  third_party "$work/zip/$top/third-party" .txt
  # The manual pages as web pages, which Windows opens, with CR LF as every
  # text file of the .zip.
  # A page named as NAME(SECTION) is a link to NAME.html.
  mkdir "$work/zip/$top/manual"
  local page links=()
  for page in "$build"/man/*.[1-9]; do
    local stem=${page##*/}
    stem=${stem%.*}
    links+=(-e "s|<b>$stem</b>(${page##*.})|<a href=\"$stem.html\"><b>$stem</b>(${page##*.})</a>|g")
  done
  for page in "$build"/man/*.[1-9]; do
    mandoc -T html "$page" | sed "${links[@]}" -e 's/$/\r/' >"$work/zip/$top/manual/$(basename "${page%.*}").html"
  done
  normalize "$work/zip"
  rm -f "$out/$top.zip"
  (cd "$work/zip" && find "$top" | sort | zip -X -q -9 -@ "$out/$top.zip")
  wrote "$top.zip"
}

# The web page of the WebAssembly programs (web/), as its build laid it out
# in BUILD/web-site, with the programs stripped: a static site for any web
# server, in a .zip named by the version alone.
web_archive() {
  local top=$name-$version-web
  mkdir -p "$work/web"
  cp -r "$build/web-site" "$work/web/$top"
  strip_programs "$work/web/$top"
  # The notices of the runtime code inside the .wasm programs, as the WASI
  # archive has them, and of the page's own libraries.
  "$source_dir/packaging/select" "web static" "$build/doc/THIRD-PARTY-NOTICES.in" \
    >"$work/web/$top/THIRD-PARTY-NOTICES"
  third_party "$work/web/$top/third-party"
  normalize "$work/web"
  rm -f "$out/$top.zip"
  (cd "$work/web" && find "$top" | sort | zip -X -q -9 -@ "$out/$top.zip")
  wrote "$top.zip"
}

# A .deb of static programs, for a processor that Debian has no C library
# of (deb-static in cmake/targets): they need no package at all, and name
# the sources of the libraries that they carry. Its control file is written
# by Debian's tools from debian/control and debian/changelog.
deb_static() {
  local root=$work/deb/debian/$name architecture=$debian_architecture
  install "$root" /usr
  local doc=$root/usr/share/doc/$name
  strip_programs "$root/usr/bin"
  gzip -9n "$root"/usr/share/man/man*/*
  gzip -9n <"$source_dir/debian/changelog" >"$doc/changelog.Debian.gz"
  rm "$doc/LICENSE" # the copyright file holds it
  mkdir "$root/DEBIAN"
  cp "$source_dir/debian/control" "$work/deb/debian/control"
  documents "deb static" "$doc"
  third_party "$doc/third-party"
  mkdir -p "$root/usr/share/lintian/overrides"
  local release
  release=$(. /etc/os-release && echo "$PRETTY_NAME")
  {
    cat "$source_dir/debian/$name.lintian-overrides"
    echo "# $release, which built this package, has no C library package of"
    echo "# $architecture to depend on: static programs, needing no package."
    echo "$name: statically-linked-binary [usr/bin/*]"
  } >"$root/usr/share/lintian/overrides/$name"
  local substvars=$work/deb/debian/substvars
  printf 'shlibs:Depends=\nmisc:Depends=\n' >"$substvars"
  (cd "$root" && find usr -type f | sort | xargs md5sum) >"$root/DEBIAN/md5sums"
  normalize "$root"
  (cd "$work/deb" && DEB_HOST_ARCH=$architecture dpkg-gencontrol -p"$name" -v"$debian_version" \
    "-DBuilt-Using=$(built_using)" -l"$source_dir/debian/changelog" -T"$substvars" -T"$build/debian.substvars" -P"debian/$name")
  chmod 0644 "$root/DEBIAN/control"
  touch -h -d "@$SOURCE_DATE_EPOCH" "$root/DEBIAN/control" "$root/DEBIAN"
  dpkg-deb --root-owner-group -Zxz --build "$root" "$out/${name}_${debian_version}_$architecture.deb" >/dev/null
  wrote "${name}_${debian_version}_$architecture.deb"
}
