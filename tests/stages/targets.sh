# Sourced by tests/run-all: the stages of every other target than this
# machine's: its tests under its launcher, its programs against this
# machine's on random inputs, under its processor models, and for WASI
# under the Node.js of the oldest Debian release.

# tested PRESET: its workflow, then the tests it skipped (what cannot arise
# under wine or an emulator), with their reasons, from CTest's JUnit report:
# the line that follows "Skipped" in each skipped test's output.
tested() {
  cmake --workflow --preset "$1"
  echo "== skipped in $1"
  awk '/status="(disabled|notrun)"/ { skipped = 1 } skipped && /: Skipped$/ { getline reason;
    print "  " reason; skipped = 0 } /<\/testcase>/ { skipped = 0 }' "build/$1/junit.xml" |
    sort | uniq -c
}

# random_inputs TARGET: the runner of the dev build compares the programs of
# TARGET's test build, under its launcher, with this machine's own on random
# inputs (fewer under wine, where a start is slow): it must find no
# difference, whatever the processor or the system, and each run (the
# launcher's whole tree) stays inside a judge's memory limit. The programs of a
# target whose tests run on Linux (Windows, WASI) are those of its
# TARGET-test-programs build.
random_inputs() {
  local target=$1 launcher system programs count=200 words=()
  read -r _ system _ _ _ _ _ launcher _ < <(awk -v t="$target" '$1 == t' cmake/targets)
  if [ "$system" = windows ]; then
    programs=build/$target-test-programs
    count=100
    local wine=build/$target-tests/wine
    words=(env WINEDEBUG=-all WINEPREFIX="$root/$wine/prefix" HOME="$root/$wine/home"
      TMPDIR="$root/$wine/tmp" LOCPATH="$root/$wine/locale" LC_ALL=C.UTF-8)
    env "${words[@]:1}" tests/windows/wine-server start "/usr/lib/wine/$launcher" "$wineserver"
    words+=("$root/tests/windows/as-user" setarch -R "/usr/lib/wine/$launcher")
  elif [ "$system" = wasi ]; then
    programs=build/$target-test-programs
    words=("$root/packaging/$launcher")
  else
    programs=build/$target-tests
    words=("$launcher")
  fi
  local status=0
  build/dev/kit/contest-programs-check --random "$count" --seed 20261220 --save "$programs/found" \
    --memory-limit 256 \
    --reference build/dev "$programs" -- "${words[@]}" || status=$?
  if [ "$system" = windows ]; then
    env "${words[@]:1:6}" tests/windows/wine-server stop "/usr/lib/wine/$launcher" "$wineserver"
  fi
  return "$status"
}

# processor_models TARGET: the target's shipped programs (those of the
# package workflow: release flags, static) under its launcher with each of
# its processor models (cmake/targets), on random inputs against this
# machine's programs: each loop that the programs choose at run time runs
# where it is the widest, and a program that takes an instruction the model
# lacks dies there.
processor_models() {
  local target=$1 launcher models programs=build/$1
  read -r _ _ _ _ _ _ _ launcher _ _ models _ < <(awk -v t="$target" '$1 == t' cmake/targets)
  [ "$target" != "$host" ] || programs=build/package
  local status=0 model
  for model in ${models//\// }; do
    echo "== $target under $launcher -cpu $model"
    build/dev/kit/contest-programs-check --random 200 --seed 20261221 --save "$programs/found-$model" \
      --reference build/dev "$programs" -- "$launcher" -cpu "$model" || status=1
  done
  return "$status"
}

# oldest_node TARGET: the case files and random inputs of TARGET's
# WebAssembly programs, run under their wasi-run by the Node.js of the
# oldest Debian release that the archives are for: in a minimal root of
# that release (mmdebstrap, with its nodejs and nothing else), by the dev
# build's runner, with the dev build's programs as the reference, and with
# an empty environment, as a judge on that release starts them. The root
# stays in build/ for the next run. It needs root (mmdebstrap, chroot).
oldest_release=bookworm # Debian 12, with Node.js 18
# The Debian roots of the tests are made in a folder whose name has a space
# and a letter outside ASCII, as a clone's path may have them.
debian_roots="$root/build/Debian roots é"
oldest_node() {
  local target=$1 launcher
  read -r _ _ _ _ _ _ _ launcher _ < <(awk -v t="$target" '$1 == t' cmake/targets)
  if [ "$(id -u)" != 0 ]; then
    echo "oldest_node: skipped, since mmdebstrap and chroot need root"
    return 0
  fi
  local root_dir=$debian_roots/$oldest_release
  if [ ! -x "$root_dir/usr/bin/node" ]; then
    rm -rf "$root_dir"
    mkdir -p "$debian_roots"
    mmdebstrap --variant=minbase --include=nodejs "$oldest_release" "$root_dir" >"$root_dir.log" 2>&1 || {
      tail -n 20 "$root_dir.log"
      return 1
    }
  fi
  local check=$root_dir/check program
  rm -rf "$check"
  mkdir -p "$check/bin" "$check/share/contest-programs" "$check/programs" "$check/reference"
  cp build/dev/kit/contest-programs-check "packaging/$launcher" "$check/bin/"
  cp -r kit/cases "$check/share/contest-programs/cases"
  while IFS=$'\t' read -r program _; do
    cp "build/$target-test-programs/$program/$program.wasm" "$check/programs/"
    cp "build/dev/$program/$program" "$check/reference/"
  done < <(grep -v '^#' build/dev/programs.tsv)
  echo "== under $(chroot "$root_dir" node --version), Debian $oldest_release's Node.js"
  chroot "$root_dir" env -i PATH=/usr/bin:/bin sh -c "cd /check &&
    bin/contest-programs-check programs -- /check/bin/$launcher &&
    bin/contest-programs-check --random 100 --seed 20261221 --reference reference programs -- /check/bin/$launcher"
}
