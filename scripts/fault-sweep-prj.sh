#!/usr/bin/env bash
# The fault sweep of tremvale-prj's rewrites: `set` with and without a
# backup and `relocate` on a small project file, run again and again under
# strace, each time with one system call failing at one of its
# occurrences, and after every run the same checks:
#
#   - the project file is there, a regular file with its permission bits,
#     and either its old bytes or the new ones (those of a clean run)
#   - status 0 only with the new bytes in place and the message "written";
#     a non-zero status always with a message on standard error, and never
#     "nothing written" or "is as it was" with the file rewritten
#   - a backup asked for is there, whole (the old bytes), with the file's
#     bits, when the status is 0; a backup that was there before is never
#     changed or lost; no backup beyond those, and none that is torn
#   - no temporary file (.tremvale-prj-*) left, no run that hangs
#
# The starting points: a project file alone (set, relocate) and one with a
# user's own FILE.BAK beside it, which the backup must leave alone (set).
# scripts/fault-sweep.sh runs this after its own sweep.
#
#   scripts/fault-sweep-prj.sh [--smoke] [--jobs N] [EXECUTABLE]
#
#   --smoke      only the calls of the rewrite itself (no loader, no
#                start-up), each with its usual error: a few seconds
#   --jobs N     runs at once (default: the number of processors, at most 8)
#   EXECUTABLE   the program to sweep (default build/tremvale-prj)
#
# Each call fails with EIO, or ENOSPC where it writes or makes an entry,
# and each call of the rewrite is met by SIGTERM as it is made; the full
# sweep fails each again with EINTR and, for the calls that name a file,
# EACCES, and meets the calls of the rewrite with SIGINT, SIGHUP and
# SIGPIPE as well. Prints one line per fault found and a closing count;
# exits 1 when it found any, 2 when it cannot run, 0 otherwise.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
# shellcheck source-path=SCRIPTDIR source=lib/fault-injection.sh
. "$root/scripts/lib/fault-injection.sh"

# The rewrites swept: a name, the starting point, the command's arguments
# (the file last), the backup the clean run makes (or -).
scenarios() {
  cat <<'EOF'
set-backup alone set|--include-dirs|C:\TC\INCLUDE;C:\NEW DEMO.PRJ.BAK
set-user-backup user-backup set|--include-dirs|C:\TC\INCLUDE;C:\NEW DEMO.PRJ.BAK.1
set-no-backup alone set|--no-backup|--library-dirs|C:\NEW\LIB -
relocate alone relocate|--from|C:\TC|--to|C:\BORLANDC DEMO.PRJ.BAK
EOF
}

run_prj() {  # run_prj DIR ARGS WRAPPER...: the command in DIR, output in DIR/../
  local dir=$1 args=$2
  shift 2
  local -a argv
  IFS='|' read -r -a argv <<<"$args"
  (cd "$dir" && timeout 30 "$@" "$exe" "${argv[@]}" DEMO.PRJ </dev/null)
}

# ---- one run: scripts/fault-sweep-prj.sh --one WORK SCENARIO CALL N ERRNO --
if [ "${1:-}" = --one ]; then
  work=$2 scenario=$3 call=$4 n=$5 errno=$6
  exe=$(cat "$work/executable")
  read -r _ start args backup < <(scenarios | awk -v s="$scenario" '$1 == s')
  case_dir=$(mktemp -d "$work/run.XXXXXX")
  cp -a "$work/$start" "$case_dir/dir"
  dir=$case_dir/dir
  status=0
  # A fault is an error the call returns, or a signal sent as it is made.
  fault_strace "$call" "$n" "$errno"
  run_prj "$dir" "$args" "${under_fault[@]}" >"$case_dir/out" 2>"$case_dir/err" || status=$?
  what=()
  [ "$status" = 124 ] && what+=("hung")
  mode=$(stat -c %a "$work/$start/DEMO.PRJ")
  if [ ! -f "$dir/DEMO.PRJ" ] || [ -L "$dir/DEMO.PRJ" ]; then
    what+=("project file lost")
  else
    [ "$(stat -c %a "$dir/DEMO.PRJ")" = "$mode" ] || what+=("project file's bits now $(stat -c %a "$dir/DEMO.PRJ")")
    if cmp -s "$dir/DEMO.PRJ" "$work/$scenario.new"; then
      state=new
    elif cmp -s "$dir/DEMO.PRJ" "$work/$start/DEMO.PRJ"; then
      state=old
    else
      state=torn
      what+=("project file torn")
    fi
    [ "$status" = 0 ] && [ "$state" = old ] && what+=("status 0, file unchanged")
    if [ "$status" != 0 ] && [ "$state" = new ] && grep -q -e 'nothing written' -e 'is as it was' "$case_dir/err"; then
      what+=("file rewritten, but said not to be")
    fi
  fi
  if [ "$status" = 0 ] && ! grep -q ': written' "$case_dir/out"; then
    what+=("status 0 without \"written\"")
  fi
  if [ "$status" != 0 ] && [ "$status" != 124 ] && [ ! -s "$case_dir/err" ] && [[ $errno != SIG* ]]; then
    what+=("status $status without a message")
  fi
  if [ -e "$work/$start/DEMO.PRJ.BAK" ] && ! cmp -s "$work/$start/DEMO.PRJ.BAK" "$dir/DEMO.PRJ.BAK"; then
    what+=("the user's DEMO.PRJ.BAK changed or lost")
  fi
  if [ "$backup" != - ] && [ "$status" = 0 ]; then
    if ! cmp -s "$dir/$backup" "$work/$start/DEMO.PRJ"; then
      what+=("status 0, backup $backup missing or torn")
    elif [ "$(stat -c %a "$dir/$backup")" != "$mode" ]; then
      what+=("backup's bits $(stat -c %a "$dir/$backup")")
    fi
  fi
  for file in "$dir"/* "$dir"/.[!.]*; do
    [ -e "$file" ] || [ -L "$file" ] || continue
    name=${file##*/}
    case $name in
      DEMO.PRJ) ;;
      DEMO.PRJ.BAK | DEMO.PRJ.BAK.1)
        if [ "$backup" = - ]; then
          what+=("a backup made with --no-backup: $name")
        elif [ ! -e "$work/$start/$name" ] && ! cmp -s "$file" "$work/$start/DEMO.PRJ"; then
          what+=("backup $name torn")
        fi
        ;;
      .tremvale-prj-*) what+=("temporary left: $name") ;;
      *) what+=("unexpected file: $name") ;;
    esac
  done
  if [ ${#what[@]} -gt 0 ]; then
    # One write, so that the two lines of a fault stay together among the
    # results of the runs beside it.
    printf 'FAULT %s when=%s error=%s (%s): %s\n  status %s, output: %s\n' "$call" "$n" "$errno" "$scenario" \
      "$(IFS=';'; echo "${what[*]}")" "$status" "$(cat "$case_dir/out" "$case_dir/err" | tr '\n' ' ' | tail -c 300)"
  elif [[ $errno == SIG* ]] && [ "$status" = $((128 + $(kill -l "${errno#SIG}"))) ]; then
    echo "okK"
  else
    fault_outcome "$status" "$call" "$errno"
  fi
  rm -rf "$case_dir"
  exit 0
fi

# ---- the sweep ----------------------------------------------------------
fault_sweep_arguments "$root/build/tremvale-prj" "$@"

work=$(mktemp -d "${TMPDIR:-/tmp}/tremvale-prj-fault-sweep.XXXXXX")
trap 'rm -rf "$work"' EXIT
echo "$exe" >"$work/executable"

# The project file is 0640, so that a rewrite that loses its bits shows.
mkdir "$work/alone"
cp "$root/examples/drive_c/DEMO/DEMO.PRJ" "$work/alone/DEMO.PRJ"
chmod 0640 "$work/alone/DEMO.PRJ"
cp -a "$work/alone" "$work/user-backup"
echo "the user's own backup" >"$work/user-backup/DEMO.PRJ.BAK"

# The calls of the rewrite itself: what the smoke form fails.
rewrite_calls=" openat read write close newfstatat fstat statx fcntl flock getcwd readlink getdents64 linkat
 rename renameat renameat2 unlink unlinkat fsync fchmod fchown flistxattr fgetxattr fsetxattr "
writing_calls=" write linkat rename renameat renameat2 openat fsync "
naming_calls=" openat newfstatat statx linkat rename renameat renameat2 unlink unlinkat readlink "

cases=$work/cases
: >"$cases"
while read -r scenario start args backup; do
  cp -a "$work/$start" "$work/probe"
  if ! run_prj "$work/probe" "$args" >/dev/null || { [ "$backup" != - ] && [ ! -f "$work/probe/$backup" ]; }; then
    echo "fault sweep: the clean run of $scenario failed" >&2
    exit 2
  fi
  cp "$work/probe/DEMO.PRJ" "$work/$scenario.new"
  if cmp -s "$work/$scenario.new" "$work/$start/DEMO.PRJ"; then
    echo "fault sweep: the clean run of $scenario changed nothing" >&2
    exit 2
  fi
  rm -rf "$work/probe"
  cp -a "$work/$start" "$work/count"
  run_prj "$work/count" "$args" strace -f -qq -c -o "$work/counts" >/dev/null
  rm -rf "$work/count"
  fault_sweep_calls "$work/counts" |
    while read -r call count; do
      if [ "$smoke" = 1 ] && [[ "$rewrite_calls" != *" $call "* ]]; then continue; fi
      errnos=EIO
      [[ "$writing_calls" == *" $call "* ]] && errnos=ENOSPC
      if [ "$smoke" = 0 ]; then
        errnos="$errnos EINTR"
        [[ "$naming_calls" == *" $call "* ]] && errnos="$errnos EACCES"
      fi
      # A signal that ends the program, at each call of the rewrite.
      if [[ "$rewrite_calls" == *" $call "* ]]; then
        errnos="$errnos SIGTERM"
        [ "$smoke" = 0 ] && errnos="$errnos SIGINT SIGHUP SIGPIPE"
      fi
      for errno in $errnos; do
        for n in $(seq "$count"); do echo "$scenario $call $n $errno"; done
      done
    done >>"$cases"
done < <(if [ "$smoke" = 1 ]; then scenarios | grep -e '^set-user-backup ' -e '^relocate '; else scenarios; fi)

total=$(wc -l <"$cases")
echo "fault sweep of tremvale-prj's rewrites$([ "$smoke" = 1 ] && echo " (smoke)"): $total runs over" \
  "$(cut -d' ' -f2 "$cases" | sort -u | wc -l) system calls, $jobs at a time"
fault_sweep_run "$work"
echo "fault sweep of tremvale-prj's rewrites: $total runs: $(fault_sweep_tally "$work" ok0) ended 0 with the" \
  "file rewritten, $(fault_sweep_tally "$work" 'ok[1S]') failed cleanly, $(fault_sweep_tally "$work" okK) ended" \
  "cleanly by the signal sent, $faults faults"
[ "$faults" = 0 ]
