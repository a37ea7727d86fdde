#!/usr/bin/env bash
# Whole-process measurements of the profile's readers: scripts/bench-profiles.sh [build] [runs]
# (defaults: build, 7 runs; the build folder must hold a build with the benchmarks).
#
# Builds profiles of 0, 2,000, 20,000 and 200,000 history entries (contacts and templates in
# proportion) and prints, as the median of the runs of each whole process:
#   - the bare read and decipher of the profile file (poslik-bench-read), the cost no
#     command that reads the profile can go below;
#   - poslik-cli history --limit 10 and poslik-cli accounts, their ratio to the bare read,
#     and their peak memory above the program's own floor (the same command on the profile
#     without lists) as a multiple of the file's size (with GNU time);
#   - a status check against a local GoSMS.sk fake next to the same two requests made by two
#     curl processes;
#   - the window's start to shown and its close, next to a bare Qt window with a tree of the
#     same number of rows (offscreen).
# It prints figures and ratios; it passes or fails nothing.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
runs=${2:-7}
cli=$build/src/poslik-cli
tool=$build/bench/poslik-bench-tool
bare=$build/bench/poslik-bench-read
window=$build/bench/poslik-bench-window
for program in "$cli" "$tool" "$bare"; do
  [ -x "$program" ] || { echo "missing $program: build with the benchmarks first" >&2; exit 2; }
done
gnu_time=""
if /usr/bin/time -f %M true >/dev/null 2>&1; then gnu_time=/usr/bin/time; fi

work=$(mktemp -d)
server_pid=""
cleanup() {
  [ -n "$server_pid" ] && kill "$server_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

# Milliseconds between two $EPOCHREALTIME values.
ms_between() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", (b - a) * 1000 }'; }
median() { sort -g | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", (b > 0 ? a / b : 0) }'; }

# The median wall time of runs of a command, in milliseconds.
time_ms() {
  local i start end
  for ((i = 0; i < runs; i++)); do
    start=$EPOCHREALTIME
    "$@" >/dev/null 2>&1
    end=$EPOCHREALTIME
    ms_between "$start" "$end"
    echo
  done | median
}

# The median peak resident memory of runs of a command, in kB.
peak_kb() {
  local i
  for ((i = 0; i < runs; i++)); do
    "$gnu_time" -f %M -o "$work/peak" "$@" >/dev/null 2>&1 || true
    cat "$work/peak"
  done | median
}

# The GoSMS.sk fake, for the status check; its first lines say where it listens.
mkfifo "$work/fake-in"
"$tool" serve <"$work/fake-in" >"$work/fake-out" &
server_pid=$!
exec 3>"$work/fake-in"
for _ in $(seq 100); do [ "$(wc -l <"$work/fake-out")" -ge 5 ] && break; sleep 0.05; done
mapfile -t fake <"$work/fake-out"
base=${fake[0]} token_url=${fake[1]} credit_url=${fake[2]}
cat >"$work/poslik.conf" <<EOF
[Poslik]
GoSMSBaseURL=$base
GoSMSDigestPrefix=${fake[3]}
GoSMSDigestSuffix=${fake[4]}
EOF
export POSLIK_CONFIG=$work/poslik.conf LC_ALL=C.UTF-8

echo "Profiles: median of $runs runs of each whole process, in ms"
printf '%8s %10s %8s %9s %9s %9s %9s %10s %10s\n' entries "file kB" read history ratio \
  accounts ratio "hist mem" "acct mem"
floor_history="" floor_accounts=""
for entries in 0 2000 20000 200000; do
  data=$work/data-$entries
  mkdir -p "$data"
  "$tool" make "$data" Velky "$entries"
  file=$data/profiles/Velky.dat
  export POSLIK_DATA_DIR=$data/
  read_ms=$(time_ms "$bare" "$file")
  history_ms=$(time_ms "$cli" history --limit 10)
  accounts_ms=$(time_ms "$cli" accounts)
  size_kb=$(($(stat -c %s "$file") / 1024))
  memory_history="-" memory_accounts="-"
  if [ -n "$gnu_time" ]; then
    peak_history=$(peak_kb "$cli" history --limit 10)
    peak_accounts=$(peak_kb "$cli" accounts)
    if [ -z "$floor_history" ]; then floor_history=$peak_history floor_accounts=$peak_accounts; fi
    if [ "$size_kb" -gt 0 ]; then
      memory_history=$(ratio $((peak_history - floor_history)) "$size_kb")x
      memory_accounts=$(ratio $((peak_accounts - floor_accounts)) "$size_kb")x
    fi
  fi
  printf '%8s %10s %8s %9s %9s %9s %9s %10s %10s\n' "$entries" "$size_kb" "$read_ms" \
    "$history_ms" "$(ratio "$history_ms" "$read_ms")" "$accounts_ms" \
    "$(ratio "$accounts_ms" "$read_ms")" "$memory_history" "$memory_accounts"
done
echo "Targets: history and accounts at most 2x the bare read from 20,000 entries on; memory"
echo "above the floor at most 3x the file. (At 2,000 entries the program's own start outweighs"
echo "the read.)"

echo
data=$work/data-0
export POSLIK_DATA_DIR=$data/
status_ms=$(time_ms "$cli" status Go)
curl_pair() {
  curl -s -o /dev/null -d '' "$token_url" && curl -s -o /dev/null "$credit_url"
}
curl_ms=$(time_ms curl_pair)
echo "status against the local fake: $status_ms ms; the same two requests by two curl" \
  "processes: $curl_ms ms; ratio $(ratio "$status_ms" "$curl_ms") (target at most 1.5)"

if [ -x "$window" ]; then
  echo
  export QT_QPA_PLATFORM=offscreen
  for entries in 2000 20000; do
    data=$work/data-$entries
    shown_poslik=() closed_poslik=() shown_bare=() closed_bare=()
    for ((i = 0; i < runs; i++)); do
      start=$EPOCHREALTIME
      out=$("$window" poslik "$data" 2>/dev/null)
      shown_ns=$(sed -n 's/^shown //p' <<<"$out")
      shown_poslik+=("$(awk -v s="$start" -v n="$shown_ns" 'BEGIN { printf "%.2f", n / 1e6 - s * 1000 }')")
      closed_poslik+=("$(sed -n 's/^closed //p' <<<"$out")")
      start=$EPOCHREALTIME
      out=$("$window" bare "$entries" 2>/dev/null)
      shown_ns=$(sed -n 's/^shown //p' <<<"$out")
      shown_bare+=("$(awk -v s="$start" -v n="$shown_ns" 'BEGIN { printf "%.2f", n / 1e6 - s * 1000 }')")
      closed_bare+=("$(sed -n 's/^closed //p' <<<"$out")")
    done
    poslik_shown=$(printf '%s\n' "${shown_poslik[@]}" | median)
    bare_shown=$(printf '%s\n' "${shown_bare[@]}" | median)
    echo "window, $entries entries: start to shown $poslik_shown ms, bare Qt window with the" \
      "tree $bare_shown ms, ratio $(ratio "$poslik_shown" "$bare_shown") (target at most 2);" \
      "close $(printf '%s\n' "${closed_poslik[@]}" | median) ms (bare" \
      "$(printf '%s\n' "${closed_bare[@]}" | median) ms)"
  done
fi
