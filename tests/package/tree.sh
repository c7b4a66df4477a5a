# Sourced by tests/package/check: the check of an unpacked archive's tree,
# which every part's archives go through.

# check_tree NAME TARGET LINK BIN DOC SUFFIX LAUNCHER...: the unpacked tree
# of an archive of TARGET, with the programs in BIN (named with SUFFIX),
# linked LINK (static or dynamic, on Linux), and the files named in
# documents in DOC.
check_tree() {
  local name=$1 target=$2 link=$3 bin=$4 doc=$5 suffix=$6
  shift 6
  local system=${systems[$target]}
  for index in "${!programs[@]}"; do
    local task=${programs[$index]}
    local program="$bin/$task$suffix"
    if [ ! -x "$program" ]; then
      fail "$name: no $task$suffix"
      continue
    fi
    local machine
    machine=$(machine_of "$system" "$program")
    [ "$machine" = "${machines[$target]}" ] ||
      fail "$name: $task$suffix is for \"$machine\", not \"${machines[$target]}\""
    case $system in
    linux)
      local found=static
      if readelf -l "$program" | grep -q 'program interpreter'; then
        found=dynamic
      fi
      [ "$found" = "$link" ] || fail "$name: $task is $found, not $link"
      if $stripped; then
        local kept
        kept=$(readelf -S -W "$program" | sed -n 's/^ *\[ *[0-9]*\] \([^ ]*\) .*/\1/p' |
          grep -x -E '\.comment|\.symtab|\.debug_.*' || true)
        [ -z "$kept" ] || fail "$name: $task keeps $(echo $kept)"
      fi
      ;;
    windows)
      local imports
      imports=$(objdump -p "$program" | sed -n 's/^\tDLL Name: //p' |
        grep -v -x -E 'KERNEL32.dll|msvcrt.dll|api-ms-win-crt-.*' || true)
      [ -z "$imports" ] || fail "$name: $task$suffix imports $imports"
      ;;
    esac
    answers "$index" "$@" "$program" || fail "$name: $task$suffix answers its example wrong"
    for file in "$task/${inputs[$index]}" "$task/${outputs[$index]}.expected"; do
      cmp -s "$root/examples/$file" "$doc/examples/$file" || fail "$name: no examples/$file"
    done
  done
  for document in "${documents[@]}"; do
    [ -f "$doc/$document" ] || fail "$name: no $document"
  done
  [ -z "${readme:-}" ] || [ -f "$readme" ] || fail "$name: no README at its top"
  # A documents folder of its own holds the documents listed, the examples
  # and the third-party folder that they name, and nothing else.
  if [ "$doc" != "$bin" ]; then
    local expected found
    expected=$(printf '%s\n' "${documents[@]}" examples | sed 's|/.*||' | LC_ALL=C sort -u)
    found=$(cd "$doc" && find . -mindepth 1 -maxdepth 1 -printf '%f\n' | LC_ALL=C sort)
    [ "$found" = "$expected" ] ||
      fail "$name: its documents folder holds $(echo $found), not $(echo $expected)"
  fi
  # The runner of the case files beside the programs, with the cases; it
  # checks the programs beside it by default (on Windows, under wine).
  if [ "$system" = windows ]; then
    if [ ! -f "$bin/contest-programs-check.exe" ] || [ ! -d "$bin/cases/${programs[0]}" ]; then
      fail "$name: no contest-programs-check.exe with its cases"
    elif ! (cd "$bin" && "$@" ./contest-programs-check.exe </dev/null >"$work/runner.log" 2>&1); then
      fail "$name: contest-programs-check.exe finds the programs beside it wrong: $(tail -n 3 "$work/runner.log")"
    fi
  fi
  if [ "$system" = linux ]; then
    local runner=$bin/contest-programs-check
    if [ ! -x "$runner" ]; then
      fail "$name: no contest-programs-check"
    elif [ "$(machine_of linux "$runner")" != "${machines[$target]}" ]; then
      fail "$name: contest-programs-check is not for ${machines[$target]}"
    elif [ ! -d "$bin/../share/contest-programs/cases/${programs[0]}" ]; then
      fail "$name: no case files in share/contest-programs/cases"
    elif [ "$target" = "$host" ] && ! "$runner" </dev/null >"$work/runner.log" 2>&1; then
      fail "$name: contest-programs-check finds the programs beside it wrong: $(tail -n 3 "$work/runner.log")"
    fi
  fi
  # The documents of an archive name only files that it holds.
  local text named
  for text in "$doc"/README* ${readme:+"$readme"} "$doc"/copyright "$doc"/THIRD-PARTY-NOTICES*; do
    [ -f "$text" ] && $stripped || continue
    for named in LICENSE THIRD-PARTY-NOTICES third-party changelog; do
      if grep -q -w -- "$named" "$text" && ! compgen -G "$doc/$named*" >/dev/null &&
        ! { [ "$named" = LICENSE ] && [ -n "${licence_dir:-}" ] && [ -f "$licence_dir/LICENSE" ]; }; then
        fail "$name: $(basename "$text") names $named, which it does not hold"
      fi
    done
  done
  # The documents say how the programs are linked, as they are.
  if [ "$system" = linux ]; then
    local said
    for text in "$doc"/copyright "$doc"/README ${readme:+"$readme"}; do
      [ -f "$text" ] || continue
      said=$(tr -s ' \n' '  ' <"$text")
      if [ "$link" = static ] && [[ $said == *"linked to the system's C library"* ]]; then
        fail "$name: $(basename "$text") says that the static programs are linked to the C library"
      elif [ "$link" = dynamic ] && [[ $said == *"linked statically"* ]]; then
        fail "$name: $(basename "$text") says that the programs, linked to the C library, are static"
      fi
    done
    if [ -f "$doc/copyright" ]; then
      local linking="linked statically"
      [ "$link" = static ] || linking="linked to the system's C library"
      [[ $(tr -s ' \n' '  ' <"$doc/copyright") == *"$linking"* ]] ||
        fail "$name: copyright does not say that the programs are $linking"
    fi
  fi
  # Where the programs are static, the sources and licences of what they carry.
  if [ "$link" != dynamic ] && [ -d "$doc/third-party" ]; then
    local sources
    sources=$(compgen -G "$doc/third-party/SOURCES*" | head -n 1)
    grep -q 'https://snapshot.debian.org/package/' "$sources" ||
      fail "$name: third-party/SOURCES names no source to get"
    local source
    for source in $(sed -n 's|^ *https://snapshot.debian.org/package/\([^/]*\)/.*|\1|p' "$sources"); do
      ! rebuilds_others "$source" ||
        fail "$name: third-party/SOURCES names $source, which holds only the build of other sources' code"
    done
    local licences=(GPL-3 GCC-RUNTIME-LIBRARY-EXCEPTION-3.1)
    [ "$system" != wasi ] || licences=(Apache-2.0 wasi-libc.copyright)
    for licence in "${licences[@]}"; do
      compgen -G "$doc/third-party/$licence*" >/dev/null || fail "$name: no third-party/$licence"
    done
    if [ "$system" = linux ]; then
      [ -f "$doc/third-party/LGPL-2.1" ] || fail "$name: no third-party/LGPL-2.1"
    fi
  fi
}
