# Sourced by tests/package/check: every .deb, with what its build wrote
# beside it.
stripped=true
for target in "${targets[@]}"; do
  read -r -a launcher <<<"${launchers[$target]}"
  archive=contest-programs-$version-${archives[$target]}
  # A .deb is a distribution's, linked to Debian's C library of its
  # processor, with the debug symbols' .deb, the .buildinfo and the .changes
  # of its build beside it; a deb-static one, where Debian has none,
  # static, with an override that says so.
  if [[ ${ships[$target]} == *,deb,* || ${ships[$target]} == *,deb-static,* ]]; then
    deb=contest-programs_${debian_version}_${debian[$target]}.deb
    documents=(README copyright changelog.Debian.gz)
    if dpkg-deb -x "$build/$deb" "$work/$target-deb"; then
      tree=$work/$target-deb
      [ "$(dpkg-deb -f "$build/$deb" Architecture)" = "${debian[$target]}" ] ||
        fail "$deb: not ${debian[$target]}"
      depends=$(dpkg-deb -f "$build/$deb" Depends)
      if [[ ${ships[$target]} == *,deb,* ]]; then
        # Under qemu, with the C library of Debian's cross compiler.
        local_launcher=("${launcher[@]}")
        [ ${#launcher[@]} -eq 0 ] || local_launcher=(env "QEMU_LD_PREFIX=/usr/${triples[$target]}" "${launcher[@]}")
        check_tree "$deb" "$target" dynamic "$tree/usr/bin" "$tree/usr/share/doc/contest-programs" "" \
          "${local_launcher[@]}"
        check_depends "$deb" "$tree/usr/bin" "$depends"
      else
        documents+=(THIRD-PARTY-NOTICES third-party/SOURCES)
        check_tree "$deb" "$target" static "$tree/usr/bin" "$tree/usr/share/doc/contest-programs" "" \
          "${launcher[@]}"
        [ -z "$depends" ] || fail "$deb: static, but depends on $depends"
        dpkg-deb -f "$build/$deb" Built-Using |
          grep -q -x -E '[a-z0-9.+-]+ \(= [^)]+\)(, [a-z0-9.+-]+ \(= [^)]+\))*' ||
          fail "$deb: static, without the sources of what it carries in Built-Using"
        for source in $(dpkg-deb -f "$build/$deb" Built-Using | sed 's/ (= [^)]*)//g; s/,//g'); do
          ! rebuilds_others "$source" ||
            fail "$deb: Built-Using names $source, which holds only the build of other sources' code"
        done
      fi
      check_pages "$deb" "$tree/usr/share" .gz
      if [[ ${ships[$target]} == *,deb,* ]]; then
        # What its build wrote: the .changes lists the .deb, the debug
        # symbols' .deb and the .buildinfo with their sums, and lintian
        # checks them all through it.
        stem=contest-programs_${debian_version}_${debian[$target]}
        built=("$build/$stem.changes" "$build/$deb" "$build/contest-programs-dbgsym_${debian_version}_${debian[$target]}.deb"
          "$build/$stem.buildinfo")
        for file in "${built[@]}"; do
          [ -f "$file" ] || fail "no $(basename "$file")"
        done
        sums=$(sed -n '/^Checksums-Sha256:/,/^[^ ]/s/^ \([0-9a-f]\{64\}\) [0-9]* \(.*\)$/\1  \2/p' "$build/$stem.changes")
        [ "$(wc -l <<<"$sums")" = 3 ] && (cd "$build" && sha256sum --quiet -c <<<"$sums") ||
          fail "$stem.changes: not the sums of its .deb files and .buildinfo"
        tags=$(lintian_tags "${built[@]}")
      else
        tags=$(lintian_tags "$build/$deb")
      fi
      [ -z "$tags" ] || fail "$deb: lintian --pedantic says: $tags"
    else
      fail "no $deb"
    fi
  fi
done
