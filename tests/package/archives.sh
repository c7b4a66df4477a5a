# Sourced by tests/package/check: the archives that need nothing but
# themselves, of every target that ships them (the .tar.gz, the web page's
# .zip and the Windows .zip), and the tree that `cmake --install` lays out.
stripped=true
for target in "${targets[@]}"; do
  read -r -a launcher <<<"${launchers[$target]}"
  archive=contest-programs-$version-${archives[$target]}
  if [[ ${ships[$target]} == *,tgz,* ]]; then
    documents=(LICENSE THIRD-PARTY-NOTICES copyright third-party/SOURCES)
    readme=$work/$target/$archive/README
    mkdir "$work/$target"
    if tar -xzf "$build/$archive.tar.gz" -C "$work/$target"; then
      [ "$(tar -tzf "$build/$archive.tar.gz" | head -n 1)" = "$archive/" ] ||
        fail "$archive.tar.gz: no entry for its top folder first"
      if [ "${systems[$target]}" = wasi ]; then
        # The WebAssembly programs under the launcher that comes with them.
        check_tree "$archive.tar.gz" "$target" static "$work/$target/$archive/bin" \
          "$work/$target/$archive/share/doc/contest-programs" .wasm "$work/$target/$archive/bin/wasi-run"
      else
        check_tree "$archive.tar.gz" "$target" static "$work/$target/$archive/bin" \
          "$work/$target/$archive/share/doc/contest-programs" "" "${launcher[@]}"
      fi
      runner=yes
      [ "${systems[$target]}" != wasi ] || runner=no
      check_pages "$archive.tar.gz" "$work/$target/$archive/share" "" "$runner"
    else
      fail "no $archive.tar.gz"
    fi
    readme=""
  fi

  # The web page: the static site, with every program as a .wasm file that
  # answers its example, and the examples that the page loads.
  if [[ ${ships[$target]} == *,web,* ]]; then
    web=contest-programs-$version-web
    if unzip -q "$build/$web.zip" -d "$work/$target-web"; then
      site=$work/$target-web/$web
      for file in index.html style.css app.js worker.js service-worker.js programs.js favicon.svg \
        README.txt LICENSE THIRD-PARTY-NOTICES third-party/SOURCES \
        vendor/browser_wasi_shim/index.js vendor/browser_wasi_shim/LICENSE-MIT \
        vendor/browser_wasi_shim/LICENSE-APACHE vendor/fflate/browser.js vendor/fflate/LICENSE \
        generate-inputs.wasm; do
        [ -f "$site/$file" ] || fail "$web.zip: no $file"
      done
      for index in "${!programs[@]}"; do
        task=${programs[$index]}
        grep -q "name: '$task'" "$site/programs.js" || fail "$web.zip: programs.js lacks $task"
        [ "$(machine_of wasi "$site/$task.wasm")" = "${machines[$target]}" ] ||
          fail "$web.zip: no $task.wasm for ${machines[$target]}"
        answers "$index" "$root/packaging/wasi-run" "$site/$task.wasm" ||
          fail "$web.zip: $task.wasm answers its example wrong"
        cmp -s "$root/examples/$task/${inputs[$index]}" "$site/examples/$task/${inputs[$index]}" ||
          fail "$web.zip: no examples/$task/${inputs[$index]}"
      done
    else
      fail "no $web.zip"
    fi
  fi

  if [[ ${ships[$target]} == *,zip,* ]]; then
    documents=(README.txt LICENSE.txt THIRD-PARTY-NOTICES.txt third-party/SOURCES.txt
      manual/contest-programs.html)
    if unzip -q "$build/$archive.zip" -d "$work/$target"; then
      check_tree "$archive.zip" "$target" "" "$work/$target/$archive" "$work/$target/$archive" .exe \
        "${launcher[@]}"
      # A manual page for each program and the runner, and the shared one.
      for page in "${programs[@]}" contest-programs-check contest-programs; do
        html=$work/$target/$archive/manual/$page.html
        if [ ! -f "$html" ]; then
          fail "$archive.zip: no manual\\$page.html"
        elif [ "$page" != contest-programs ] && ! grep -q 'href="contest-programs.html"' "$html"; then
          fail "$archive.zip: manual\\$page.html links to no other page"
        elif grep -q -E '/usr/share|od -c|cp -r' "$html"; then
          fail "$archive.zip: manual\\$page.html gives Linux's paths or commands"
        fi
      done
      # Each program and the runner say in their version resource what they
      # are, of this version.
      for name in "${programs[@]}" contest-programs-check; do
        exe=$work/$target/$archive/$name.exe
        [ -f "$exe" ] || continue
        resource=$(strings -e l "$exe")
        grep -A1 -x ProductVersion <<<"$resource" | tail -n 1 | grep -q -x -F "$version" &&
          grep -A1 -x OriginalFilename <<<"$resource" | tail -n 1 | grep -q -x -F "$name.exe" ||
          fail "$archive.zip: $name.exe has no version resource of version $version"
        grep -A1 -x LegalCopyright <<<"$resource" | tail -n 1 | grep -q '^Copyright (C) [0-9]' ||
          fail "$archive.zip: $name.exe's LegalCopyright is no copyright statement"
      done
      # Text for Windows: every line ends with CR LF.
      for text in "$work/$target/$archive"/*.txt "$work/$target/$archive"/third-party/*.txt \
        "$work/$target/$archive"/manual/*.html; do
        ! grep -q -v $'\r$' "$text" || fail "$archive.zip: $(basename "$text") has a line without CR LF"
      done
    else
      fail "no $archive.zip"
    fi
  fi
done

# As built: the archives strip their programs.
documents=(README LICENSE THIRD-PARTY-NOTICES copyright)
stripped=false
cmake --install "$build" --prefix "$work/installed" >/dev/null
check_tree "cmake --install" "$host" static "$work/installed/bin" \
  "$work/installed/share/doc/contest-programs" ""
check_pages "cmake --install" "$work/installed/share" ""

