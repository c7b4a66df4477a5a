# Sourced by tests/run-all: the lints of the sources, clang-tidy's, and of
# the manual pages of every target.

# Runs clang-tidy on each file given with byte 0 after it, several at a time,
# each into a file of its own, then prints what it found, without the count
# of the warnings it left out.
tidy() {
  local out
  out=$(mktemp -d)
  local status=0
  xargs -0 -P "$(nproc)" -I{} sh -c \
    'file=$0 out=$1; shift; clang-tidy --quiet "$@" "$file" >"$out/$(echo "$file" | tr / _)" 2>&1' \
    {} "$out" "$@" || status=$?
  cat "$out"/* | { grep -v 'warnings\? generated\.$' || true; }
  rm -rf "$out"
  return "$status"
}

# Every source of the project, each checked once, as the first of the
# builds that compiles it compiles it: the native dev build, then the builds
# of the other targets (the Windows sources with the MinGW headers, but not
# its compiler's own intrinsics, which clang has itself). This is not
# CMAKE_CXX_CLANG_TIDY in each build: most sources are the same in every
# target's build, and checking them once instead of eight times keeps the
# stage to a few minutes.
clang_tidy() {
  local builds=(build/dev) target
  for target in "${others[@]}"; do
    for build in "build/$target-test-programs" "build/$target-tests"; do
      [ ! -f "$build/compile_commands.json" ] || builds+=("$build")
    done
  done
  local checked build
  checked=$(mktemp)
  for build in "${builds[@]}"; do
    local files=() file
    while read -r file; do
      case $file in
      "$root"/build/* | "$root"/tests/googletest/*) continue ;;
      "$root"/*) ;;
      *) continue ;;
      esac
      grep -qxF "$file" "$checked" && continue
      echo "$file" >>"$checked"
      files+=("$file")
    done < <(sed -n 's/^  "file": "\(.*\)",\{0,1\}$/\1/p' "$build/compile_commands.json" | sort -u)
    [ ${#files[@]} -gt 0 ] || continue
    local includes=()
    if [ "${systems[$(cat "$build/target")]}" = windows ]; then
      local compiler
      compiler=$(sed -n 's/^ *"command": "\([^ ]*\) .*/\1/p' "$build/compile_commands.json" | head -n 1)
      while read -r dir; do
        includes+=("--extra-arg=-isystem$dir")
      done < <(echo | "$compiler" -xc++ -E -v - 2>&1 | sed -n '/search starts here:/,/End of search list/p' |
        sed -n 's/^ //p' | grep -v -E '^/usr/lib/gcc[^/]*/.*/include(-fixed)?$')
    fi
    echo "== clang-tidy over ${#files[@]} files as $build compiles them"
    printf '%s\0' "${files[@]}" | tidy -p "$build" "${includes[@]}"
  done
  rm -f "$checked"
  echo "clang-tidy: no warnings"
}

# The manual pages as the builds wrote them from man/ (with their date,
# version and lists of programs), those of this machine and those of each
# other system (the Windows ones with Windows's paths and commands), linted
# down to style notes: mandoc must find nothing to say.
manual_pages() {
  local found pages=(build/dev/man/*.[1-9]) target
  for target in "${others[@]}"; do
    [ "${systems[$target]}" = linux ] || [ ! -d "build/$target/man" ] || pages+=("build/$target/man/"*.[1-9])
  done
  found=$(mandoc -T lint -W style "${pages[@]}" 2>&1 || true)
  [ -z "$found" ] || { echo "$found"; return 1; }
  echo "manual pages: no warnings or style notes"
}
