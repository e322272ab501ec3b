# The pieces the fault sweeps share (scripts/fault-sweep.sh for tremvale,
# scripts/fault-sweep-prj.sh for tremvale-prj's rewrites): reading the
# sweep's words, counting the calls of a clean run, running a command with
# one call failing at one of its occurrences, and telling the outcome of a
# run that did no harm. Sourced, not run; each sweep keeps its own checks.
# The sweeps read the variables these functions set (smoke, jobs, exe,
# under_fault, faults).
# shellcheck shell=bash disable=SC2034

# fault_sweep_arguments DEFAULT_EXECUTABLE "$@": sets smoke, jobs and exe
# from the sweep's words, and exits 2 where the sweep cannot run (no strace,
# no program, no tracing allowed). --help prints the script's own opening
# comment.
fault_sweep_arguments() {
  local default_exe=$1
  shift
  smoke=0
  jobs=$(nproc 2>/dev/null || echo 2)
  [ "$jobs" -gt 8 ] && jobs=8
  exe=
  while [ $# -gt 0 ]; do
    case $1 in
      --smoke) smoke=1 ;;
      --jobs) jobs=$2; shift ;;
      -h | --help) sed -n '2,/^set /p' "$0" | sed '$d; s/^# \{0,1\}//'; exit 0 ;;
      *) exe=$1 ;;
    esac
    shift
  done
  exe=$(realpath "${exe:-$default_exe}")
  if ! command -v strace >/dev/null; then
    echo "fault sweep: strace is not installed (Debian package strace)" >&2
    exit 2
  fi
  if [ ! -x "$exe" ]; then
    echo "fault sweep: no program at $exe (build it first)" >&2
    exit 2
  fi
  if ! strace -qq -o /dev/null true 2>/dev/null; then
    echo "fault sweep: strace cannot trace here (ptrace not permitted)" >&2
    exit 2
  fi
}

# fault_sweep_calls COUNTS: "CALL COUNT" for each call a clean run made, from
# the summary `strace -c -o COUNTS` wrote; the calls that end the program or
# return from a signal are not worth failing.
fault_sweep_calls() {
  # Rows of the summary: percent, seconds, usecs/call, calls, [errors,] name.
  awk '$1 ~ /^[0-9.]+$/ && $NF != "total" { print $NF, $4 }' "$1" |
    while read -r call count; do
      # futex: the C library's locks and the copy thread's wake-ups; an
      # injected failure skips a wake that the kernel never fails, so that a
      # waiting thread is never woken, which no disk or signal can do.
      case $call in exit_group | rt_sigreturn | futex) continue ;; esac
      echo "$call $count"
    done
}

# fault_strace CALL N FAULT: sets the array under_fault to the command that
# runs what follows it under strace with the Nth CALL failing: with the error
# FAULT (EIO, ENOSPC, ...), or met by the signal FAULT (SIGTERM, ...) as it is
# made.
fault_strace() {
  local call=$1 n=$2 fault=$3 inject="error=$3"
  [[ $fault == SIG* ]] && inject="signal=$fault"
  under_fault=(strace -f -qq -o /dev/null -e trace="$call" -e inject="$call:$inject:when=$n")
}

# fault_outcome STATUS CALL FAULT: the result line of a run that did no harm:
# okS (ended by a signal, worth a look even where it harms nothing), ok0 or
# ok1.
fault_outcome() {
  local status=$1 call=$2 fault=$3
  if [ "$status" -gt 128 ]; then
    echo "okS $call $fault $((status - 128))"
  elif [ "$status" = 0 ]; then
    echo "ok0"
  else
    echo "ok1"
  fi
}

# fault_sweep_run WORK: runs every case of WORK/cases, each by the script's
# own `--one WORK CASE...`, into WORK/results; prints the faults and the runs
# a signal ended, and sets faults to how many faults there were.
fault_sweep_run() {
  local work=$1
  xargs -P "$jobs" -L 1 "$0" --one "$work" <"$work/cases" >"$work/results"
  faults=$(grep -c '^FAULT' "$work/results" || true)
  grep -A1 '^FAULT' "$work/results" | grep -v '^--$' || true
  if grep -q '^okS' "$work/results"; then
    echo "ended by a signal, harmlessly (call, error, signal, runs):"
    grep '^okS' "$work/results" | cut -d' ' -f2- | sort | uniq -c | awk '{ print "  " $2, $3, $4, $1 }'
  fi
}

# fault_sweep_tally WORK KIND: how many results of WORK are of KIND (a
# pattern: ok0, ok[1S], ...).
fault_sweep_tally() {
  grep -c "^$2" "$1/results" || true
}
