#!/usr/bin/env bash
# The fault sweep: a small copy run again and again under strace, each
# time with one system call failing at one of its occurrences, and after
# every run the same three checks:
#
#   - status 0 only with every copy there and whole (byte for byte its
#     source); whatever the status, every copy either its old self or whole
#   - the sources unchanged (bytes, size, permissions, time of last write)
#   - no temporary file (.tremvale-*) left anywhere
#
# and no run that hangs; then, where tremvale-prj was built beside the
# program, scripts/fault-sweep-prj.sh sweeps its rewrites in the same form.
# Two starting points: an empty output folder (new
# copies) and one holding older copies of every file (replacements). The
# system calls and how often each is made come from a clean run of each
# under `strace -c`.
#
#   scripts/fault-sweep.sh [--smoke] [--jobs N] [EXECUTABLE]
#
#   --smoke      only the calls of the copy itself (no loader, no start-up),
#                each with its usual error, over older copies: the form that
#                scripts/run-tests.sh runs (well under a minute)
#
# The whole sweep adds a third starting point where the benchmark's tree
# writer was built beside the program (bench/): a project of 133 new
# copies, enough for the copy thread to move their bytes, so that a fault
# on either thread is swept (some thousands of runs).
#   --jobs N     runs at once (default: the number of processors, at most 8)
#   EXECUTABLE   the program to sweep (default build/tremvale)
#
# Each call fails with EIO, or ENOSPC where it writes or makes an entry;
# the full sweep fails each again with EINTR. Prints one line per fault
# found (the call, its occurrence, the error, the starting point and what
# was wrong) and a closing count; exits 1 when it found any, 2 when it
# cannot run (no strace, no program), 0 otherwise.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
# shellcheck source-path=SCRIPTDIR source=lib/fault-injection.sh
. "$root/scripts/lib/fault-injection.sh"

if [ "${1:-}" = --one ]; then
  shift
  mode=one
else
  mode=sweep
fi

# ---- one run: scripts/fault-sweep.sh --one WORK START CALL N ERRNO --------
if [ "$mode" = one ]; then
  work=$1 start=$2 call=$3 n=$4 errno=$5
  exe=$(cat "$work/executable")
  case_dir=$(mktemp -d "$work/run.XXXXXX")
  cp -a "$work/$start" "$case_dir/tree"
  tree=$case_dir/tree
  sources=$(cat "$work/$start.set")
  status=0
  # The example records one include file that is missing on purpose: F
  # gives it up. A fault that brings another prompt finds the end of input.
  fault_strace "$call" "$n" "$errno"
  (cd "$tree/c/$(cat "$work/$sources.project")" && printf '%s' "$(cat "$work/$sources.answers")" |
    TREMVALE_DRIVE_C="$tree/c" TREMVALE_DRIVE_D="$tree/d" \
      timeout 30 "${under_fault[@]}" "$exe" '-oD:\' >"$case_dir/output" 2>&1) 2>>"$case_dir/output" ||
    status=$?
  what=()
  [ "$status" = 124 ] && what+=("hung")
  if [ "$(cd "$tree" && find c -printf '%p %s %m %T@\n' | sort | sha256sum)" != "$(cat "$work/$sources.source-stamps")" ] ||
     [ "$(cd "$tree" && find c -type f -print0 | sort -z | xargs -0 sha256sum)" != "$(cat "$work/$sources.source-sums")" ]; then
    what+=("a source changed")
  fi
  leftovers=$(cd "$tree" && find . -name '.tremvale-*' | head -3 | tr '\n' ' ')
  [ -n "$leftovers" ] && what+=("temporary left: $leftovers")
  while read -r copy source; do
    source=$tree/$source
    target=$tree/$copy
    if [ ! -e "$target" ]; then
      [ "$status" = 0 ] && what+=("status 0, $copy missing")
    elif ! cmp -s "$source" "$target"; then
      if [ "$status" = 0 ] || ! cmp -s "$work/$start/$copy" "$target"; then
        what+=("$copy torn or stale (status $status)")
      fi
    fi
  done <"$work/$sources.copies"
  # Nothing but the copies in the output tree.
  extra=$(cd "$tree" && find d -type f | sort | comm -23 - <(cut -d' ' -f1 "$work/$sources.copies") | head -3 | tr '\n' ' ')
  [ -n "$extra" ] && what+=("unexpected files: $extra")
  if [ ${#what[@]} -gt 0 ]; then
    printf 'FAULT %s when=%s error=%s (%s): %s\n' "$call" "$n" "$errno" "$start" "$(IFS=';'; echo "${what[*]}")"
    printf '  output: %s\n' "$(tr '\n' ' ' <"$case_dir/output" | tail -c 300)"
  else
    # A run ended by a signal is a loader or an allocation that fails.
    fault_outcome "$status" "$call" "$errno"
  fi
  rm -rf "$case_dir"
  exit 0
fi

# ---- the sweep ----------------------------------------------------------
fault_sweep_arguments "$root/build/tremvale" "$@"

work=$(mktemp -d "${TMPDIR:-/tmp}/tremvale-fault-sweep.XXXXXX")
trap 'rm -rf "$work"' EXIT
echo "$exe" >"$work/executable"

# Starting points: "fresh" (an empty output folder) and "older" (an older
# copy, with other bytes, of every file the clean run copies), both of the
# example, and for the whole sweep "many" (an empty output folder for a
# project of many files). Each belongs to a set of sources: its project's
# folder on drive C:, the copies of a clean run and the sources' stamps.
run_clean() {  # run_clean START [WRAPPER...]: the clean run
  local start=$1
  shift
  local sources
  sources=$(cat "$work/$start.set")
  (cd "$work/$start/c/$(cat "$work/$sources.project")" && printf '%s' "$(cat "$work/$sources.answers")" |
    TREMVALE_DRIVE_C="$work/$start/c" TREMVALE_DRIVE_D="$work/$start/d" "$@" "$exe" '-oD:\' >/dev/null)
}
note_sources() {  # note_sources SET START: the copies and stamps of a set, from a clean run of START
  local sources=$1 start=$2
  cp -a "$work/$start" "$work/probe"
  echo "$sources" >"$work/probe.set"
  run_clean probe
  # Each copy and its source (the host names of the sources may be in
  # another letter case than the copies' DOS names).
  (cd "$work/probe" && find d -type f | sort) | while read -r copy; do
    echo "$copy $(cd "$work/probe" && find c -ipath "c/${copy#d/}" -type f | head -1)"
  done >"$work/$sources.copies"
  rm -rf "$work/probe" "$work/probe.set"
  if [ ! -s "$work/$sources.copies" ]; then
    echo "fault sweep: the clean run of $start copied nothing" >&2
    exit 2
  fi
  (cd "$work/$start" && find c -printf '%p %s %m %T@\n' | sort | sha256sum) >"$work/$sources.source-stamps"
  (cd "$work/$start" && find c -type f -print0 | sort -z | xargs -0 sha256sum) >"$work/$sources.source-sums"
}
mkdir -p "$work/fresh/d"
cp -a "$root/examples/drive_c" "$work/fresh/c"
echo DEMO >"$work/example.project"
echo F >"$work/example.answers"
echo example >"$work/fresh.set"
note_sources example fresh
cp -a "$work/fresh" "$work/older"
echo example >"$work/older.set"
while read -r copy _; do
  mkdir -p "$(dirname "$work/older/$copy")"
  echo "older copy of $copy" >"$work/older/$copy"
  touch -d '2000-01-01 00:00:00' "$work/older/$copy"
done <"$work/example.copies"
tree_writer=$(dirname "$exe")/bench/tremvale_bench_tree
if [ "$smoke" = 0 ] && [ -x "$tree_writer" ]; then
  mkdir -p "$work/many/d"
  "$tree_writer" tree "$work/many/c" upper 100 >/dev/null
  echo BENCH >"$work/many.project"
  # Nothing is missing: a prompt that a fault brings finds the end of input.
  : >"$work/many.answers"
  echo many >"$work/many.set"
  note_sources many many
fi

# The calls of the copy itself: what the smoke form fails.
copy_calls=" openat openat2 read pread64 write pwrite64 close newfstatat fstat statx lseek getdents64 mkdirat
 linkat renameat renameat2 unlinkat fchmod ftruncate copy_file_range syncfs fcntl readlink inotify_add_watch
 poll "
writing_calls=" write pwrite64 copy_file_range ftruncate mkdirat linkat renameat renameat2 openat syncfs "
starts="older"
[ "$smoke" = 0 ] && starts="fresh older"
[ -d "$work/many" ] && starts="$starts many"

cases=$work/cases
: >"$cases"
for start in $starts; do
  cp -a "$work/$start" "$work/count-$start"
  sources=$(cat "$work/$start.set")
  (cd "$work/count-$start/c/$(cat "$work/$sources.project")" && printf '%s' "$(cat "$work/$sources.answers")" |
    TREMVALE_DRIVE_C="$work/count-$start/c" TREMVALE_DRIVE_D="$work/count-$start/d" \
      strace -f -qq -c -o "$work/counts-$start" "$exe" '-oD:\' >/dev/null)
  rm -rf "$work/count-$start"
  fault_sweep_calls "$work/counts-$start" |
    while read -r call count; do
      if [ "$smoke" = 1 ] && [[ "$copy_calls" != *" $call "* ]]; then continue; fi
      errnos=EIO
      [[ "$writing_calls" == *" $call "* ]] && errnos=ENOSPC
      [ "$smoke" = 0 ] && errnos="$errnos EINTR"
      for errno in $errnos; do
        for n in $(seq "$count"); do echo "$start $call $n $errno"; done
      done
    done >>"$cases"
done

total=$(wc -l <"$cases")
echo "fault sweep$([ "$smoke" = 1 ] && echo " (smoke)"): $total runs over $(cut -d' ' -f2 "$cases" | sort -u | wc -l) system calls, $jobs at a time"
fault_sweep_run "$work"
echo "fault sweep: $total runs: $(fault_sweep_tally "$work" ok0) ended 0 with every copy whole," \
  "$(fault_sweep_tally "$work" 'ok[1S]') failed cleanly, $faults faults"

# tremvale-prj's rewrites, where it was built beside the program.
prj_sweep=0
companion=$(dirname "$exe")/tremvale-prj
if [ -x "$companion" ]; then
  "$root/scripts/fault-sweep-prj.sh" $([ "$smoke" = 1 ] && echo --smoke) --jobs "$jobs" "$companion" || prj_sweep=$?
else
  echo "fault sweep: no tremvale-prj beside $exe; its rewrites are not swept"
fi
[ "$faults" = 0 ] && [ "$prj_sweep" = 0 ]
