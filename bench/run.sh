#!/usr/bin/env bash
# The speed benchmark: Tremvale against `cp -u --parents` (and rsync, when
# it is installed) on the same files.
#
#   bench/run.sh [--no-scaling | --scaling-only] [--profile DIR] [RUNS]
#
#   RUNS            rounds (default 7, at least 5)
#   --no-scaling    leave out the scaling part (below)
#   --scaling-only  run only the scaling part
#   --profile DIR   keep the strace summaries and callgrind output files of
#                   every counted run in DIR (for callgrind_annotate)
#
# It builds a Release build in build-bench/, writes two synthetic trees at
# the limits of the project file format (600 sources in one directory, 200
# include files in another, 14 recorded include files per source: 8,400
# dependency visits, a dependency table just under 64 KiB), once with
# upper-case and once with lower-case host names, a stand-in for a real
# project (58 files with mixed-case host names, 160 dependency visits) and
# a single 64 MiB file. Tremvale runs in the project's folder without -p,
# so it searches for the project file as most users have it do. Each round
# runs every command once, alternating them (their order reversed every
# other round): a fresh copy into an empty folder, then a rerun over that
# copy that has nothing to do. The table shows medians and their ratios;
# absolute times on a shared machine are noise, the ratios are the figure.
# Then the figures that do not depend on the machine's load: system calls
# per copied file (fresh copy) and per dependency visit (no-op rerun),
# counted by strace, and user instructions per run, counted by valgrind's
# callgrind, when those tools are installed. Last, each target of the
# speed work, met or missed, with its figure.
#
# The scaling part measures how the time grows: the synthetic project at
# four sizes (75 to 600 sources, 1,050 to 8,400 dependency visits, upper
# case) and one file of 1, 16, 64 and 256 MiB, each a small table with the
# time per visit or per MiB, the same for each step from one size to the
# next, and the straight line that fits best with its largest deviation.
#
# Trees go to a temporary folder under $TREMVALE_BENCH_DIR, by default
# /dev/shm (a tmpfs), removed at the end; they need about 1 GiB. Fresh
# copies are measured there because an ext4 file system without a journal
# (as a root file system often is) allocates inodes more slowly after many
# deletions, which would make each round slower than the one before. For
# the same reason every fresh copy goes into an empty folder of its own,
# made with all the others before the first round, never one just emptied
# by rm -rf. The whole run takes about a minute. Not part of CI.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD

main_part=1
scaling_part=1
profile=
runs=7
while [ $# -gt 0 ]; do
  case $1 in
    --no-scaling) scaling_part=0 ;;
    --scaling-only) main_part=0 ;;
    --profile)
      [ $# -ge 2 ] || { echo "--profile needs a folder" >&2; exit 2; }
      profile=$2
      shift ;;
    -h | --help) sed -n '2,/^set /p' "$0" | sed '$d; s/^# \{0,1\}//'; exit 0 ;;
    [0-9]*) runs=$1 ;;
    *) echo "unknown argument: $1 (see bench/run.sh --help)" >&2; exit 2 ;;
  esac
  shift
done
if [ "$runs" -lt 5 ]; then
  echo "at least 5 rounds are needed for a median" >&2
  exit 2
fi
if [ "$main_part" = 0 ] && [ "$scaling_part" = 0 ]; then
  echo "--no-scaling and --scaling-only leave nothing to run" >&2
  exit 2
fi
if [ -n "$profile" ]; then
  mkdir -p "$profile"
  profile=$(cd "$profile" && pwd)
fi

bench_dir=${TREMVALE_BENCH_DIR:-/dev/shm}
[ -d "$bench_dir" ] || bench_dir=${TMPDIR:-/tmp}
work=$(mktemp -d "$bench_dir/tremvale-bench.XXXXXX")
trap 'rm -rf "$work"' EXIT

load() { cut -d' ' -f1-3 /proc/loadavg 2>/dev/null || echo unknown; }
echo "== load average at the start: $(load) ($(nproc 2>/dev/null || echo '?') processors)"
echo "== trees and copies in $work ($(stat -f -c %T "$work" 2>/dev/null || echo 'unknown file system'))"

build=$root/build-bench
echo "== building (Release, $build)"
if ! { cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DTREMVALE_TESTS=OFF &&
       cmake --build "$build" --target tremvale tremvale_bench_tree tremvale_bench_measure -j4; } \
       >"$work/build.log" 2>&1; then
  cat "$work/build.log"
  exit 1
fi
tremvale=$build/tremvale
measure=$build/bench/tremvale_bench_measure
writer=$build/bench/tremvale_bench_tree
results=$work/results.txt
: >"$results"

have_rsync=0
command -v rsync >/dev/null && have_rsync=1

# ---- the commands, each run through the timer --------------------------
# Trees: upper, lower (the full project), real (the stand-in for a real
# project), big (one 64 MiB file), s<N> (the project scaled to N sources,
# upper case), m<N> (one file of N MiB). Every command writes into an
# output folder of its own, $work/out/<tool>-<tree>-<slot>, where the slot
# is the round, or what the run is for (check, strace, callgrind).

project_dir() {  # the folder to run Tremvale in: the project's own
  case $1 in
    lower) echo "$work/lower/bench" ;;
    real) echo "$work/real/Prog/Game" ;;
    big | m*) echo "$work/$1/BIG" ;;
    *) echo "$work/$1/BENCH" ;;
  esac
}

output_dir() { echo "$work/out/$1-$2-$3"; }  # TOOL TREE SLOT

# run_tool TOOL TREE SLOT [WRAPPER...]: runs TOOL's copy of TREE into its
# output folder for SLOT, prefixed by WRAPPER (the timer, strace, valgrind).
run_tool() {
  local tool=$1 tree=$2 slot=$3
  shift 3
  local src=$work/$tree out
  out=$(output_dir "$tool" "$tree" "$slot")
  case $tool in
    tremvale)
      # shellcheck disable=SC1003  # a DOS path ending in a backslash
      (cd "$(project_dir "$tree")" &&
        TREMVALE_DRIVE_C="$src" TREMVALE_DRIVE_D="$out" "$@" "$tremvale" '-oD:\') ;;
    cp)
      # shellcheck disable=SC2046  # one argument per listed file
      (cd "$src" && "$@" cp -u --parents $(cat files.txt) "$out/") ;;
    rsync)
      "$@" rsync -t --files-from="$src/files.txt" "$src/" "$out/" ;;
  esac
}

# make_outputs TREES SLOTS TOOLS: the empty output folders for every slot,
# all made now, long before the copies into them; then everything written
# so far is written back, so that no fresh copy pays for what came before.
make_outputs() {
  local tree slot tool
  for tree in $1; do
    for slot in $2; do
      for tool in $3; do mkdir -p "$(output_dir "$tool" "$tree" "$slot")"; done
    done
  done
  sync -f "$work"
}

# drop_output TOOL TREE SLOT: a large copy removed once measured, so that
# the rounds' copies of the large files do not fill the memory of a tmpfs
# (its folder stays; a later fresh copy never goes into it).
drop_output() {
  local dir
  dir=$(output_dir "$@")
  rm -rf -- "${dir:?}"/*
}

# timed LABEL TOOL TREE SLOT: one measured run, one line in the results:
# label, tool, tree, seconds, peak KiB, round ($round).
timed() {
  local label=$1 tool=$2 tree=$3 slot=$4 line
  line=$(run_tool "$tool" "$tree" "$slot" "$measure")
  set -- $line
  if [ "$3" != 0 ]; then
    echo "$label: $tool exited with status $3 on $tree" >&2
    exit 1
  fi
  echo "$label $tool $tree $1 $2 ${round:-0}" >>"$results"
}

tools="tremvale cp"
[ "$have_rsync" = 1 ] && tools="$tools rsync"

# in_turn ROUND TOOLS...: the tools in the order of that round, reversed
# every other round, so that neither runs always first (after the other's
# writes, or on a warmer cache).
in_turn() {
  local round=$1
  shift
  if [ $((round % 2)) = 1 ]; then echo "$@"; else printf '%s\n' "$@" | tac | tr '\n' ' '; fi
}

# ---- the output is right before anything is timed ------------------------

# check_copy TREE FILES: Tremvale's fresh copy copies FILES files, each
# byte for byte, and the rerun over it has nothing to do.
check_copy() {
  local tree=$1 files=$2 out transcript
  out=$(output_dir tremvale "$tree" check)
  mkdir -p "$out"
  transcript=$(run_tool tremvale "$tree" check </dev/null) || { echo "$transcript" | tail -5; exit 1; }
  case $transcript in
    *"$files File(s) copied."*) ;;
    *) echo "$tree: the fresh copy did not copy $files files" >&2; echo "$transcript" | tail -5; exit 1 ;;
  esac
  while read -r file; do
    upper=$(printf '%s' "$file" | tr a-z A-Z)
    cmp -s "$work/$tree/$file" "$out/$upper" || { echo "$tree: $file differs" >&2; exit 1; }
  done <"$work/$tree/files.txt"
  transcript=$(run_tool tremvale "$tree" check </dev/null)
  case $transcript in
    *"All files in project file are up to date."*) ;;
    *) echo "$tree: the rerun was not a no-op" >&2; echo "$transcript" | tail -5; exit 1 ;;
  esac
}

# ---- figures ---------------------------------------------------------------

middle() {  # the median of the numbers on standard input, or "-"
  sort -g | awk '{ v[NR] = $1 } END { if (NR == 0) print "-"; else if (NR % 2) print v[(NR + 1) / 2];
                                      else print (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}
median() {  # LABEL TOOL TREE FIELD(4 seconds, 5 KiB)
  awk -v l="$1" -v t="$2" -v r="$3" -v f="$4" '$1 == l && $2 == t && $3 == r { print $f }' "$results" | middle
}
# paired LABEL TOOL TREE OTHER-TOOL [OTHER-TREE]: the median over the rounds
# of TOOL's time over OTHER-TOOL's in the same round, two places: the
# ratio of runs made next to each other, which a change of the machine's
# load during the benchmark moves less than the ratio of the medians.
round_ratios() {  # as paired: each round's ratio, one a line
  awk -v l="$1" -v a="$2" -v ra="$3" -v b="$4" -v rb="${5:-$3}" '
    $1 == l && $2 == a && $3 == ra { x[$6] = $4 }
    $1 == l && $2 == b && $3 == rb { y[$6] = $4 }
    END { for (k in x) if ((k in y) && y[k] > 0) print x[k] / y[k] }' "$results"
}
paired() {
  round_ratios "$@" | middle | awk '{ if ($1 == "-") print "-"; else printf "%.2f\n", $1 }'
}
# spread LABEL TOOL TREE OTHER-TOOL: the middle half of the rounds' ratios
# (first to third quartile), which says how far a verdict at the line is
# the machine's noise.
spread() {
  round_ratios "$@" | sort -g | awk '{ v[NR] = $1 }
    END { if (NR == 0) { print "-"; exit }
          lo = int((NR - 1) / 4) + 1; hi = NR - lo + 1; printf "%.2f-%.2f\n", v[lo], v[hi] }'
}
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { if (a == "-" || b == "-" || b == 0) print "-"; else printf "%.2f", a / b }'; }
ms() { awk -v s="$1" 'BEGIN { if (s == "-") print "-"; else printf "%.1f", s * 1000 }'; }
per() {  # VALUE COUNT SCALE DIGITS: VALUE * SCALE / COUNT
  awk -v v="$1" -v n="$2" -v s="$3" -v d="$4" 'BEGIN { if (v == "-" || n == 0) print "-"; else printf "%.*f", d, v * s / n }'
}
verdict() {  # FIGURE LIMIT: met when FIGURE is at most LIMIT
  awk -v r="$1" -v t="$2" 'BEGIN { if (r == "-" || r == "") print "not measured"; else if (r <= t) print "met"; else print "missed" }'
}
thousands() { awk -v n="$1" 'BEGIN { if (n !~ /^[0-9]+$/) { print n; exit } s = n; while (s ~ /[0-9][0-9][0-9][0-9]/) sub(/[0-9][0-9][0-9]($|,)/, ",&", s); print s }'; }

declare -A figure  # what the targets are judged on
declare -A files_of=([upper]=800 [lower]=800 [real]=58)
declare -A visits_of=([upper]=8400 [lower]=8400 [real]=160)
trees="upper lower real"

# ==== the main part ==========================================================

main_measure() {
  echo "== writing the trees ($work)"
  "$writer" tree "$work/upper" upper
  "$writer" tree "$work/lower" lower
  "$writer" real "$work/real"
  "$writer" big "$work/big" 64 >/dev/null

  echo "== checking Tremvale's copies"
  local tree
  for tree in $trees; do check_copy "$tree" "${files_of[$tree]}"; done
  check_copy big 1

  make_outputs "$trees" "$(seq "$runs") strace callgrind" "$tools"
  make_outputs big "$(seq "$runs")" "tremvale cp"

  echo "== $runs rounds"
  for round in $(seq "$runs"); do
    for tree in $trees; do
      for tool in $(in_turn "$round" $tools); do timed fresh "$tool" "$tree" "$round"; done
      for tool in $(in_turn "$round" $tools); do timed noop "$tool" "$tree" "$round"; done
    done
    for tool in $(in_turn "$round" tremvale cp); do timed big "$tool" big "$round"; done
    for tool in $(in_turn "$round" tremvale cp); do timed big-noop "$tool" big "$round"; done
    for tool in tremvale cp; do drop_output "$tool" big "$round"; done
    printf '%s ' "$round"
  done
  echo
}

main_table() {
  echo
  echo "Medians of $runs runs, in ms; ratio = Tremvale / the other, the median of the rounds' ratios;"
  echo "target for Tremvale / cp -u in brackets; middle half: the rounds' ratios from the first to the third quartile"
  printf '%-24s %9s %9s %7s %-15s %-11s' "run" "tremvale" "cp -u" "ratio" "(target)" "middle half"
  [ "$have_rsync" = 1 ] && printf ' %9s %7s' "rsync" "ratio"
  echo
  row() {  # NAME LABEL TREE TARGET
    local t c r s
    t=$(median "$2" tremvale "$3" 4)
    c=$(median "$2" cp "$3" 4)
    r=$(paired "$2" tremvale "$3" cp)
    figure[$2,$3]=$r
    printf '%-24s %9s %9s %7s %-15s %-11s' "$1" "$(ms "$t")" "$(ms "$c")" "$r" "($4 $(verdict "$r" "$4"))" \
      "$(spread "$2" tremvale "$3" cp)"
    if [ "$have_rsync" = 1 ] && [ "$3" != big ]; then
      s=$(median "$2" rsync "$3" 4)
      printf ' %9s %7s' "$(ms "$s")" "$(paired "$2" tremvale "$3" rsync)"
    fi
    echo
  }
  for tree in $trees; do
    row "fresh copy, $tree" fresh "$tree" 0.80
    row "no-op rerun, $tree" noop "$tree" 0.85
  done
  row "64 MiB file, fresh" big big 1.00
  row "64 MiB file, no-op" big-noop big 1.00

  echo
  echo "Lower-case tree / upper-case tree, Tremvale:"
  for label in fresh noop; do
    printf '  %-12s %s\n' "$label" "$(paired "$label" tremvale lower tremvale upper)"
  done

  echo
  echo "Peak resident memory, KiB (median; Tremvale's target: under 4096):"
  printf '  %-26s %10s %10s' "run" "tremvale" "cp -u"
  [ "$have_rsync" = 1 ] && printf ' %10s' "rsync"
  echo
  for key in "fresh upper" "noop upper" "fresh lower" "noop lower" "fresh real" "noop real" "big big"; do
    set -- $key
    printf '  %-26s %10s %10s' "$1 $2" "$(median "$1" tremvale "$2" 5)" "$(median "$1" cp "$2" 5)"
    [ "$have_rsync" = 1 ] && [ "$2" != big ] && printf ' %10s' "$(median "$1" rsync "$2" 5)"
    echo
  done
  # The target is judged on the largest peak of any of Tremvale's runs.
  figure[memory]=$(awk '$2 == "tremvale" && ($5 > m) { m = $5 } END { print m + 0 }' "$results")
}

# counted WRAPPER-NAME TOOL TREE LABEL: where a counted run keeps its output
counted_file() {
  if [ -n "$profile" ]; then echo "$profile/$1.$2.$3.$4"; else echo "$work/$1.out"; fi
}

main_counts() {
  echo
  local tree tool label
  if command -v strace >/dev/null; then
    echo "System calls (strace -c -f): fresh copy per copied file, no-op rerun per dependency visit and per file:"
    printf '  %-8s %-6s %12s %9s %12s %9s %9s\n' tool tree "fresh calls" "per file" "no-op calls" "per visit" "per file"
    for tree in $trees; do
      for tool in $tools; do
        local fresh noop out calls
        for label in fresh noop; do
          out=$(counted_file strace "$tool" "$tree" "$label")
          run_tool "$tool" "$tree" strace strace -c -f -o "$out" </dev/null >/dev/null
          calls=$(awk '$NF == "total" { print $4 }' "$out")
          if [ "$label" = fresh ]; then fresh=$calls; else noop=$calls; fi
        done
        figure[calls,$tool,$tree]=$(per "$fresh" "${files_of[$tree]}" 1 2)
        printf '  %-8s %-6s %12s %9s %12s %9s %9s\n' "$tool" "$tree" "$(thousands "$fresh")" \
          "${figure[calls,$tool,$tree]}" "$(thousands "$noop")" "$(per "$noop" "${visits_of[$tree]}" 1 3)" \
          "$(per "$noop" "${files_of[$tree]}" 1 2)"
      done
    done
  else
    echo "(strace is not installed: no system call counts)"
  fi

  echo
  if command -v valgrind >/dev/null; then
    echo "User instructions per run (valgrind --tool=callgrind), and per copied file (fresh) or per visit (no-op):"
    printf '  %-8s %-6s %14s %9s %14s %9s\n' tool tree "fresh" "per file" "no-op" "per visit"
    for tree in $trees; do
      for tool in $tools; do
        local fresh noop ir
        for label in fresh noop; do
          # rsync runs as several processes: their counts are added up.
          ir=$(run_tool "$tool" "$tree" callgrind valgrind --tool=callgrind --trace-children=yes \
                 --callgrind-out-file="$(counted_file callgrind "$tool" "$tree" "$label").%p" </dev/null 2>&1 >/dev/null |
               awk '/Collected/ { n += $NF } END { print n + 0 }')
          if [ "$label" = fresh ]; then fresh=$ir; else noop=$ir; fi
          figure[ir,$tool,$tree,$label]=$ir
        done
        printf '  %-8s %-6s %14s %9s %14s %9s\n' "$tool" "$tree" "$(thousands "$fresh")" \
          "$(thousands "$(per "$fresh" "${files_of[$tree]}" 1 0)")" "$(thousands "$noop")" \
          "$(thousands "$(per "$noop" "${visits_of[$tree]}" 1 0)")"
      done
    done
    if [ -z "$profile" ]; then rm -f "$work"/callgrind.out.*; fi
  else
    echo "(valgrind is not installed: no instruction counts)"
  fi
}

main_targets() {
  echo
  echo "Targets:"
  target() {  # NAME FIGURE-SHOWN FIGURE LIMIT
    printf '  %-50s %-30s %s\n' "$1" "$2" "$(verdict "$3" "$4")"
  }
  local tree
  for tree in $trees; do
    target "fresh copy, $tree: <= 0.80 x cp" "${figure[fresh,$tree]} x cp" "${figure[fresh,$tree]}" 0.80
  done
  for tree in $trees; do
    target "no-op rerun, $tree: <= 0.85 x cp" "${figure[noop,$tree]} x cp" "${figure[noop,$tree]}" 0.85
  done
  target "one 64 MiB file, fresh: <= 1.00 x cp" "${figure[big,big]} x cp" "${figure[big,big]}" 1.00
  target "one 64 MiB file, no-op: <= 1.00 x cp" "${figure[big-noop,big]} x cp" "${figure[big-noop,big]}" 1.00
  for tree in $trees; do
    local t=${figure[ir,tremvale,$tree,noop]:-} c=${figure[ir,cp,$tree,noop]:-} r=-
    [ -n "$t" ] && [ -n "$c" ] && r=$(ratio "$t" "$c")
    target "user instructions, no-op, $tree: <= 1.5 x cp" "$r x cp ($(per "$t" 1000000 1 2)M / $(per "$c" 1000000 1 2)M)" "$r" 1.5
  done
  for tree in $trees; do
    local n=${figure[calls,tremvale,$tree]:--}
    target "system calls per copied file, $tree: <= 8" "$n (cp: ${figure[calls,cp,$tree]:--})" "$n" 8
  done
  target "peak memory: under 4 MiB" "$(per "${figure[memory]}" 1024 1 2) MiB" "${figure[memory]}" 4095
}

# ==== the scaling part ========================================================

scale_sources="75 150 300 600"
scale_mebibytes="1 16 64 256"

scaling_measure() {
  echo "== writing the scaling trees ($work)"
  local n
  for n in $scale_sources; do "$writer" tree "$work/s$n" upper "$n"; done
  for n in $scale_mebibytes; do "$writer" big "$work/m$n" "$n" >/dev/null; done
  echo "== checking Tremvale's copies"
  for n in $scale_sources; do check_copy "s$n" $((n + n / 3)); done
  for n in $scale_mebibytes; do check_copy "m$n" 1; done
  make_outputs "$(for n in $scale_sources; do echo "s$n"; done; for n in $scale_mebibytes; do echo "m$n"; done)" \
    "$(seq "$runs")" "tremvale cp"

  echo "== $runs scaling rounds"
  for round in $(seq "$runs"); do
    for n in $scale_sources; do
      for tool in $(in_turn "$round" tremvale cp); do timed scale-fresh "$tool" "s$n" "$round"; done
      for tool in $(in_turn "$round" tremvale cp); do timed scale-noop "$tool" "s$n" "$round"; done
    done
    for n in $scale_mebibytes; do
      for tool in $(in_turn "$round" tremvale cp); do timed size "$tool" "m$n" "$round"; done
      for tool in tremvale cp; do drop_output "$tool" "m$n" "$round"; done
    done
    printf '%s ' "$round"
  done
  echo
}

# fit SCALE: the least-squares line through the pairs "x seconds" on
# standard input: its intercept in ms, its slope (seconds times SCALE per
# x), and its largest deviation from a pair, in ms and as a share of it.
fit() {
  awk -v s="$1" '{ x[NR] = $1; y[NR] = $2; sx += $1; sy += $2; sxx += $1 * $1; sxy += $1 * $2 }
    END { n = NR; b = (n * sxy - sx * sy) / (n * sxx - sx * sx); a = (sy - b * sx) / n; m = 0
          for (i = 1; i <= n; i++) { d = y[i] - a - b * x[i]; if (d < 0) d = -d; if (d > m) { m = d; r = d / y[i] } }
          printf "%.2f %.3f %.2f %.1f", a * 1000, b * s, m * 1000, r * 100 }'
}

# scaling_table TITLE LABEL TREE-PREFIX COLUMN UNIT SCALE DIGITS LINE-UNIT
# SIZES...: time against size for Tremvale and cp; per UNIT of size (the
# time times SCALE, in LINE-UNIT), for the whole run and for each step
# from the size before, and the line that fits.
scaling_table() {
  local title=$1 label=$2 prefix=$3 column=$4 unit=$5 scale=$6 digits=$7 line_unit=$8
  shift 8
  local sizes=("$@") n tool t size previous_size=0 step
  declare -A previous=([tremvale]=0 [cp]=0)
  echo
  echo "$title"
  printf '  %8s | %9s %9s %9s | %9s %9s %9s | %6s\n' "$column" "tremvale" "per $unit" "step" "cp -u" "per $unit" "step" "ratio"
  for n in "${sizes[@]}"; do
    size=$(size_of "$prefix" "$n")
    printf '  %8s |' "$(thousands "$size")"
    for tool in tremvale cp; do
      t=$(median "$label" "$tool" "$prefix$n" 4)
      step=
      if [ "$previous_size" != 0 ]; then
        step=$(per "$(awk -v a="$t" -v b="${previous[$tool]}" 'BEGIN { print a - b }')" \
                 $((size - previous_size)) "$scale" "$digits")
      fi
      printf ' %9s %9s %9s |' "$(ms "$t")" "$(per "$t" "$size" "$scale" "$digits")" "$step"
      previous[$tool]=$t
    done
    printf ' %6s\n' "$(paired "$label" tremvale "$prefix$n" cp)"
    previous_size=$size
  done
  for tool in tremvale cp; do
    # shellcheck disable=SC2046  # three figures
    set -- $(for n in "${sizes[@]}"; do
               echo "$(size_of "$prefix" "$n") $(median "$label" "$tool" "$prefix$n" 4)"
             done | fit "$scale")
    printf '  line, %-9s %s ms + %s %s per %s; largest deviation from it %s ms (%s %%)\n' \
      "$tool:" "$1" "$2" "$line_unit" "$unit" "$3" "$4"
  done
}

size_of() {  # PREFIX N: the size the time is set against
  case $1 in s) echo $(($2 * 14)) ;; m) echo "$2" ;; esac
}

scaling_tables() {
  scaling_table "Scaling with the dependency visits, fresh copy (upper case, 75 to 600 sources; medians of $runs runs; ms, us per visit):" \
    scale-fresh s visits visit 1000000 2 us $scale_sources
  scaling_table "Scaling with the dependency visits, no-op rerun (as above):" \
    scale-noop s visits visit 1000000 2 us $scale_sources
  scaling_table "Scaling with the file size, one file, fresh copy (medians of $runs runs; ms, ms per MiB):" \
    size m MiB MiB 1000 2 ms $scale_mebibytes
}

if [ "$main_part" = 1 ]; then main_measure; fi
if [ "$scaling_part" = 1 ]; then scaling_measure; fi
if [ "$main_part" = 1 ]; then
  main_table
  main_counts
fi
if [ "$scaling_part" = 1 ]; then scaling_tables; fi
if [ "$main_part" = 1 ]; then main_targets; fi
echo
echo "== load average at the end: $(load)"
if [ -n "$profile" ]; then echo "== strace summaries and callgrind output files kept in $profile"; fi
