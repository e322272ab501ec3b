#!/usr/bin/env bash
# The speed benchmark: Tremvale against `cp -u --parents` (and rsync, when
# it is installed) on the same files.
#
#   bench/run.sh [RUNS]        RUNS rounds (default 7, at least 5)
#
# It builds a Release build in build-bench/, writes two synthetic trees at
# the limits of the project file format (600 sources in one directory, 200
# include files in another, 14 recorded include files per source: 8,400
# dependency visits, a dependency table just under 64 KiB), once with
# upper-case and once with lower-case host names, and a single 64 MiB
# file. Each round runs every command once, alternating them: a fresh copy
# into an empty folder, then a rerun over that copy that has nothing to do.
# The table shows medians and their ratios; absolute times on a shared
# machine are noise, the ratios are the figure. Then, on the no-op rerun,
# system calls per dependency visit (strace) and instructions per run
# (valgrind's callgrind), which do not depend on the machine's load, when
# those tools are installed. Trees go to a temporary folder under $TMPDIR
# (or /tmp), removed at the end. Not part of CI.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
runs=${1:-7}
if [ "$runs" -lt 5 ]; then
  echo "at least 5 rounds are needed for a median" >&2
  exit 2
fi

work=$(mktemp -d "${TMPDIR:-/tmp}/tremvale-bench.XXXXXX")
trap 'rm -rf "$work"' EXIT

build=$root/build-bench
echo "== building (Release, $build)"
if ! { cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DTREMVALE_TESTS=OFF &&
       cmake --build "$build" --target tremvale tremvale_bench_tree tremvale_bench_measure \
         -j"$(nproc 2>/dev/null || echo 2)"; } >"$work/build.log" 2>&1; then
  cat "$work/build.log"
  exit 1
fi
tremvale=$build/tremvale
measure=$build/bench/tremvale_bench_measure
results=$work/results.txt
: >"$results"

echo "== writing the trees ($work)"
"$build/bench/tremvale_bench_tree" tree "$work/upper" upper
"$build/bench/tremvale_bench_tree" tree "$work/lower" lower
"$build/bench/tremvale_bench_tree" big "$work/big" 64 >/dev/null
visits=8400

have_rsync=0
command -v rsync >/dev/null && have_rsync=1

# ---- the commands, each run through the timer --------------------------
# Every command writes into its own output folder $work/out-<tool>-<tree>.

project_dir() {  # the folder to run Tremvale in: the project's own
  case $1 in
    upper) echo "$work/upper/BENCH" ;;
    lower) echo "$work/lower/bench" ;;
    big) echo "$work/big/BIG" ;;
  esac
}
project_name() { if [ "$1" = big ]; then echo BIG; else echo BENCH; fi; }

# run_tool TOOL TREE [WRAPPER...]: runs TOOL's copy of TREE into its output
# folder, prefixed by WRAPPER (the timer, strace, valgrind).
run_tool() {
  local tool=$1 tree=$2
  shift 2
  local src=$work/$tree out=$work/out-$tool-$tree
  case $tool in
    tremvale)
      (cd "$(project_dir "$tree")" &&
        TREMVALE_DRIVE_C="$src" TREMVALE_DRIVE_D="$out" \
          "$@" "$tremvale" "-p$(project_name "$tree")" '-oD:\') ;;
    cp)
      # shellcheck disable=SC2046  # one argument per listed file
      (cd "$src" && "$@" cp -u --parents $(cat files.txt) "$out/") ;;
    rsync)
      "$@" rsync -t --files-from="$src/files.txt" "$src/" "$out/" ;;
  esac
}

fresh_output() { rm -rf "$work/out-$1-$2" && mkdir -p "$work/out-$1-$2"; }

# timed LABEL TOOL TREE: one measured run, one line in the results.
timed() {
  local label=$1 tool=$2 tree=$3 line
  line=$(run_tool "$tool" "$tree" "$measure")
  set -- $line
  if [ "$3" != 0 ]; then
    echo "$label: $tool exited with status $3" >&2
    exit 1
  fi
  echo "$label $tool $tree $1 $2" >>"$results"
}

tools="tremvale cp"
[ "$have_rsync" = 1 ] && tools="$tools rsync"

# ---- the output is right before anything is timed ------------------------

check_copy() {  # TREE: Tremvale's copy holds every listed file, byte for byte
  local tree=$1 out=$work/out-tremvale-$1 transcript
  fresh_output tremvale "$tree"
  transcript=$(run_tool tremvale "$tree" </dev/null) || { echo "$transcript" | tail -5; exit 1; }
  case $transcript in
    *"800 File(s) copied."*) ;;
    *) echo "$tree: the fresh copy did not copy 800 files" >&2; echo "$transcript" | tail -5; exit 1 ;;
  esac
  while read -r file; do
    upper=$(printf '%s' "$file" | tr a-z A-Z)
    cmp -s "$work/$tree/$file" "$out/$upper" || { echo "$tree: $file differs" >&2; exit 1; }
  done <"$work/$tree/files.txt"
  transcript=$(run_tool tremvale "$tree" </dev/null)
  case $transcript in
    *"All files in project file are up to date."*) ;;
    *) echo "$tree: the rerun was not a no-op" >&2; echo "$transcript" | tail -5; exit 1 ;;
  esac
}
echo "== checking Tremvale's copies"
check_copy upper
check_copy lower

# ---- timed rounds, the commands alternating ----------------------------------

echo "== $runs rounds"
for round in $(seq "$runs"); do
  for tree in upper lower; do
    for tool in $tools; do fresh_output "$tool" "$tree"; timed fresh "$tool" "$tree"; done
    for tool in $tools; do timed noop "$tool" "$tree"; done
  done
  for tool in tremvale cp; do fresh_output "$tool" big; timed big "$tool" big; done
  printf '%s ' "$round"
done
echo

# ---- the table ------------------------------------------------------------------

median() {  # LABEL TOOL TREE FIELD(4 seconds, 5 KiB)
  awk -v l="$1" -v t="$2" -v r="$3" -v f="$4" '$1 == l && $2 == t && $3 == r { print $f }' "$results" |
    sort -g | awk '{ v[NR] = $1 } END { if (NR == 0) print "-"; else if (NR % 2) print v[(NR + 1) / 2];
                                        else print (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { if (a == "-" || b == "-" || b == 0) print "-"; else printf "%.2f", a / b }'; }
ms() { awk -v s="$1" 'BEGIN { if (s == "-") print "-"; else printf "%.1f", s * 1000 }'; }
verdict() { awk -v r="$1" -v t="$2" 'BEGIN { if (r == "-") print ""; else if (r <= t) print "met"; else print "MISSED" }'; }

echo
echo "Medians of $runs runs, in ms; ratio = Tremvale / the other; target for Tremvale / cp -u in brackets"
printf '%-24s %9s %9s %7s %-13s' "run" "tremvale" "cp -u" "ratio" "(target)"
[ "$have_rsync" = 1 ] && printf ' %9s %7s' "rsync" "ratio"
echo
row() {  # NAME LABEL TREE TARGET
  local t c r s
  t=$(median "$2" tremvale "$3" 4)
  c=$(median "$2" cp "$3" 4)
  r=$(ratio "$t" "$c")
  printf '%-24s %9s %9s %7s %-13s' "$1" "$(ms "$t")" "$(ms "$c")" "$r" "($4 $(verdict "$r" "$4"))"
  if [ "$have_rsync" = 1 ] && [ "$3" != big ]; then
    s=$(median "$2" rsync "$3" 4)
    printf ' %9s %7s' "$(ms "$s")" "$(ratio "$t" "$s")"
  fi
  echo
}
for tree in upper lower; do
  row "fresh copy, $tree case" fresh "$tree" 1.0
  row "no-op rerun, $tree case" noop "$tree" 1.0
done
row "64 MiB file" big big 1.25

echo
echo "Lower-case tree / upper-case tree, Tremvale (target 1.2):"
for label in fresh noop; do
  r=$(ratio "$(median "$label" tremvale lower 4)" "$(median "$label" tremvale upper 4)")
  printf '  %-12s %s %s\n' "$label" "$r" "$(verdict "$r" 1.2)"
done

echo
echo "Peak resident memory, KiB (median; Tremvale's target: under 16384):"
printf '  %-26s %10s %10s' "run" "tremvale" "cp -u"
[ "$have_rsync" = 1 ] && printf ' %10s' "rsync"
echo
for key in "fresh upper" "noop upper" "fresh lower" "noop lower" "big big"; do
  set -- $key
  printf '  %-26s %10s %10s' "$1 $2" "$(median "$1" tremvale "$2" 5)" "$(median "$1" cp "$2" 5)"
  [ "$have_rsync" = 1 ] && [ "$2" != big ] && printf ' %10s' "$(median "$1" rsync "$2" 5)"
  echo
done

# ---- figures that do not depend on the load --------------------------------------

echo
if command -v strace >/dev/null; then
  echo "System calls of the no-op rerun (strace -c -f), per dependency visit ($visits visits):"
  for tree in upper lower; do
    for tool in $tools; do
      run_tool "$tool" "$tree" strace -c -f -o "$work/strace.txt" </dev/null >/dev/null
      calls=$(awk '$NF == "total" { print $4 }' "$work/strace.txt")
      printf '  %-8s %-6s %8s calls  %6s per visit\n' "$tool" "$tree" "$calls" \
        "$(awk -v c="$calls" -v v="$visits" 'BEGIN { printf "%.2f", c / v }')"
    done
  done
else
  echo "(strace is not installed: no system call counts)"
fi

echo
if command -v valgrind >/dev/null; then
  echo "Instructions per run (valgrind --tool=callgrind):"
  for tree in upper lower; do
    for tool in $tools; do
      for label in fresh noop; do
        [ "$label" = fresh ] && fresh_output "$tool" "$tree"
        # rsync runs as several processes: their counts are added up.
        ir=$(run_tool "$tool" "$tree" valgrind --tool=callgrind --trace-children=yes \
               --callgrind-out-file=/dev/null </dev/null 2>&1 >/dev/null |
             awk '/Collected/ { n += $NF } END { print n }')
        printf '  %-8s %-6s %-6s %14s\n' "$tool" "$tree" "$label" "$ir"
      done
    done
  done
else
  echo "(valgrind is not installed: no instruction counts)"
fi
