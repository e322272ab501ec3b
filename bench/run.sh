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
# upper-case and once with lower-case host names, and a single 64 MiB
# file. Each round runs every command once, alternating them (their order
# reversed every other round): a fresh copy
# into an empty folder, then a rerun over that copy that has nothing to do.
# The table shows medians and their ratios; absolute times on a shared
# machine are noise, the ratios are the figure. Then the figures that do
# not depend on the machine's load: system calls per copied file (fresh
# copy) and per dependency visit (no-op rerun), counted by strace, and
# user instructions per run, counted by valgrind's callgrind, when those
# tools are installed. Last, each target of the speed work, met or missed,
# with its figure.
#
# The scaling part measures how the time grows: the synthetic project at
# four sizes (75 to 600 sources, 1,050 to 8,400 dependency visits, upper
# case) and one file of 1, 16, 64 and 256 MiB, each a small table with the
# time per visit or per MiB, the same for each step from one size to the
# next, and the straight line that fits best with its largest deviation.
#
# Trees go to a temporary folder under $TMPDIR (or /tmp), removed at the
# end; they need about 1 GiB. The whole run takes a couple of minutes. Not
# part of CI.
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

work=$(mktemp -d "${TMPDIR:-/tmp}/tremvale-bench.XXXXXX")
trap 'rm -rf "$work"' EXIT

load() { cut -d' ' -f1-3 /proc/loadavg 2>/dev/null || echo unknown; }
echo "== load average at the start: $(load) ($(nproc 2>/dev/null || echo '?') processors)"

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
# Trees: upper, lower (the full project), big (one 64 MiB file), s<N> (the
# project scaled to N sources, upper case), m<N> (one file of N MiB).
# Every command writes into its own output folder $work/out-<tool>-<tree>.

project_dir() {  # the folder to run Tremvale in: the project's own
  case $1 in
    lower) echo "$work/lower/bench" ;;
    big | m*) echo "$work/$1/BIG" ;;
    *) echo "$work/$1/BENCH" ;;
  esac
}
project_name() { case $1 in big | m*) echo BIG ;; *) echo BENCH ;; esac; }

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

# fresh_output TOOL TREE: an empty output folder; the removal of the old
# one and the writes of the copies before are written back first, so that
# every fresh copy starts from the same state and pays only for its own.
fresh_output() {
  rm -rf "$work/out-$1-$2" && mkdir -p "$work/out-$1-$2"
  sync -f "$work"
}

# timed LABEL TOOL TREE: one measured run, one line in the results: label,
# tool, tree, seconds, peak KiB, round ($round).
timed() {
  local label=$1 tool=$2 tree=$3 line
  line=$(run_tool "$tool" "$tree" "$measure")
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
  local tree=$1 files=$2 out=$work/out-tremvale-$1 transcript
  fresh_output tremvale "$tree"
  transcript=$(run_tool tremvale "$tree" </dev/null) || { echo "$transcript" | tail -5; exit 1; }
  case $transcript in
    *"$files File(s) copied."*) ;;
    *) echo "$tree: the fresh copy did not copy $files files" >&2; echo "$transcript" | tail -5; exit 1 ;;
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
paired() {
  awk -v l="$1" -v a="$2" -v ra="$3" -v b="$4" -v rb="${5:-$3}" '
    $1 == l && $2 == a && $3 == ra { x[$6] = $4 }
    $1 == l && $2 == b && $3 == rb { y[$6] = $4 }
    END { for (k in x) if ((k in y) && y[k] > 0) print x[k] / y[k] }' "$results" |
    middle | awk '{ if ($1 == "-") print "-"; else printf "%.2f\n", $1 }'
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

# ==== the main part ==========================================================

main_measure() {
  echo "== writing the trees ($work)"
  "$writer" tree "$work/upper" upper
  "$writer" tree "$work/lower" lower
  "$writer" big "$work/big" 64 >/dev/null
  files=800
  visits=8400

  echo "== checking Tremvale's copies"
  check_copy upper "$files"
  check_copy lower "$files"
  check_copy big 1

  echo "== $runs rounds"
  for round in $(seq "$runs"); do
    for tree in upper lower; do
      for tool in $(in_turn "$round" $tools); do fresh_output "$tool" "$tree"; timed fresh "$tool" "$tree"; done
      for tool in $(in_turn "$round" $tools); do timed noop "$tool" "$tree"; done
    done
    for tool in $(in_turn "$round" tremvale cp); do fresh_output "$tool" big; timed big "$tool" big; done
    printf '%s ' "$round"
  done
  echo
}

main_table() {
  echo
  echo "Medians of $runs runs, in ms; ratio = Tremvale / the other, the median of the rounds' ratios;"
  echo "target for Tremvale / cp -u in brackets"
  printf '%-24s %9s %9s %7s %-13s' "run" "tremvale" "cp -u" "ratio" "(target)"
  [ "$have_rsync" = 1 ] && printf ' %9s %7s' "rsync" "ratio"
  echo
  row() {  # NAME LABEL TREE TARGET
    local t c r s
    t=$(median "$2" tremvale "$3" 4)
    c=$(median "$2" cp "$3" 4)
    r=$(paired "$2" tremvale "$3" cp)
    figure[$2,$3]=$r
    printf '%-24s %9s %9s %7s %-13s' "$1" "$(ms "$t")" "$(ms "$c")" "$r" "($4 $(verdict "$r" "$4"))"
    if [ "$have_rsync" = 1 ] && [ "$3" != big ]; then
      s=$(median "$2" rsync "$3" 4)
      printf ' %9s %7s' "$(ms "$s")" "$(paired "$2" tremvale "$3" rsync)"
    fi
    echo
  }
  for tree in upper lower; do
    row "fresh copy, $tree case" fresh "$tree" 0.95
    row "no-op rerun, $tree case" noop "$tree" 0.80
  done
  row "64 MiB file" big big 1.05

  echo
  echo "Lower-case tree / upper-case tree, Tremvale:"
  for label in fresh noop; do
    printf '  %-12s %s\n' "$label" "$(paired "$label" tremvale lower tremvale upper)"
  done

  echo
  echo "Peak resident memory, KiB (median; Tremvale's target: under 8192):"
  printf '  %-26s %10s %10s' "run" "tremvale" "cp -u"
  [ "$have_rsync" = 1 ] && printf ' %10s' "rsync"
  echo
  for key in "fresh upper" "noop upper" "fresh lower" "noop lower" "big big"; do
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
  if command -v strace >/dev/null; then
    echo "System calls (strace -c -f): fresh copy per copied file ($files), no-op rerun per dependency visit ($visits):"
    printf '  %-8s %-6s %12s %9s %12s %9s %9s\n' tool tree "fresh calls" "per file" "no-op calls" "per visit" "per file"
    for tree in upper lower; do
      for tool in $tools; do
        local fresh noop out
        fresh_output "$tool" "$tree"
        for label in fresh noop; do
          out=$(counted_file strace "$tool" "$tree" "$label")
          run_tool "$tool" "$tree" strace -c -f -o "$out" </dev/null >/dev/null
          calls=$(awk '$NF == "total" { print $4 }' "$out")
          if [ "$label" = fresh ]; then fresh=$calls; else noop=$calls; fi
        done
        printf '  %-8s %-6s %12s %9s %12s %9s %9s\n' "$tool" "$tree" "$(thousands "$fresh")" \
          "$(per "$fresh" "$files" 1 2)" "$(thousands "$noop")" "$(per "$noop" "$visits" 1 3)" \
          "$(per "$noop" "$files" 1 2)"
      done
    done
  else
    echo "(strace is not installed: no system call counts)"
  fi

  echo
  if command -v valgrind >/dev/null; then
    echo "User instructions per run (valgrind --tool=callgrind), and per copied file (fresh) or per visit (no-op):"
    printf '  %-8s %-6s %14s %9s %14s %9s\n' tool tree "fresh" "per file" "no-op" "per visit"
    for tree in upper lower; do
      for tool in $tools; do
        local fresh noop ir
        fresh_output "$tool" "$tree"
        for label in fresh noop; do
          # rsync runs as several processes: their counts are added up.
          ir=$(run_tool "$tool" "$tree" valgrind --tool=callgrind --trace-children=yes \
                 --callgrind-out-file="$(counted_file callgrind "$tool" "$tree" "$label").%p" </dev/null 2>&1 >/dev/null |
               awk '/Collected/ { n += $NF } END { print n + 0 }')
          if [ "$label" = fresh ]; then fresh=$ir; else noop=$ir; fi
          figure[ir,$tool,$tree,$label]=$ir
        done
        printf '  %-8s %-6s %14s %9s %14s %9s\n' "$tool" "$tree" "$(thousands "$fresh")" \
          "$(thousands "$(per "$fresh" "$files" 1 0)")" "$(thousands "$noop")" "$(thousands "$(per "$noop" "$visits" 1 0)")"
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
    printf '  %-44s %-28s %s\n' "$1" "$2" "$(verdict "$3" "$4")"
  }
  for tree in upper lower; do
    target "fresh copy, $tree case: <= 0.95 x cp" "${figure[fresh,$tree]} x cp" "${figure[fresh,$tree]}" 0.95
  done
  for tree in upper lower; do
    target "no-op rerun, $tree case: <= 0.80 x cp" "${figure[noop,$tree]} x cp" "${figure[noop,$tree]}" 0.80
  done
  target "one 64 MiB file: <= 1.05 x cp" "${figure[big,big]} x cp" "${figure[big,big]}" 1.05
  target "peak memory: under 8 MiB" "$(per "${figure[memory]}" 1024 1 1) MiB" \
    "${figure[memory]}" 8191
  for tree in upper lower; do
    local t=${figure[ir,tremvale,$tree,noop]:-} c=${figure[ir,cp,$tree,noop]:-} r=-
    [ -n "$t" ] && [ -n "$c" ] && r=$(ratio "$t" "$c")
    target "user instructions, no-op, $tree: <= 2 x cp" "$r x cp ($(per "$t" 1000000 1 1)M / $(per "$c" 1000000 1 1)M)" "$r" 2
  done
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

  echo "== $runs scaling rounds"
  for round in $(seq "$runs"); do
    for n in $scale_sources; do
      for tool in $(in_turn "$round" tremvale cp); do fresh_output "$tool" "s$n"; timed scale-fresh "$tool" "s$n"; done
      for tool in $(in_turn "$round" tremvale cp); do timed scale-noop "$tool" "s$n"; done
    done
    for n in $scale_mebibytes; do
      for tool in $(in_turn "$round" tremvale cp); do fresh_output "$tool" "m$n"; timed size "$tool" "m$n"; done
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
