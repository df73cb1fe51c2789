#!/usr/bin/env bash
# Measures how long the real program keeps the user waiting, each step under a virtual display of its own:
# start-up to the filled job list, selecting a job, opening the preferences, the first show of every
# preferences page and job page (and of their tabs), and a wheel flick of 50 steps in the job list, at 1,000,
# 10,000 and 50,000 jobs. Prints one table: the median of the runs, the longest block the GUI thread was busy,
# the target and whether it is met, with the machine's load. Not part of scripts/test.sh.
#
#   ./scripts/user-waits.sh                         # 1,000 / 10,000 / 50,000 jobs, 5 runs each
#   QEL_WAITS_JOBS="1000 10000" QEL_WAITS_RUNS=3 ./scripts/user-waits.sh
#
# The program measures itself (QEL_WAITS_LOG names its figures file, QEL_WAITS_STEPS the steps it acts out
# through the handlers a click or a wheel turn reaches); each run is a fresh start, so every show is a first one.
# The work roots are the start-up benchmark's (StartupBench, kept with QEL_STARTUP_KEEP=1).
set -euo pipefail
cd "$(dirname "$0")/.."

jobs_list=${QEL_WAITS_JOBS:-"1000 10000 50000"}
runs=${QEL_WAITS_RUNS:-5}
run_limit=${QEL_WAITS_RUN_SECONDS:-300}   # one run of the program at most
steps=select-job,open-preferences,preferences-pages,close-preferences,job-pages,wheel-flick
started=$SECONDS

./scripts/deps.sh
export CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime
export CCACHE_BASEDIR="$PWD"
build=build/release
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DQEL_BUILD_BENCH=ON >/dev/null
cmake --build "$build" -j "${QEL_BUILD_JOBS:-$(nproc)}" --target QELPalindo StartupBench Palindo palindo-ctl qel_dictionary
export NO_AT_BRIDGE=1
screen="-screen 0 1600x1200x24"
load_before=$(cat /proc/loadavg)

work=$(mktemp -d /tmp/qel-user-waits-XXXXXX)
roots=""
cleanup() {
  [ -n "$roots" ] && rm -rf "$roots"
  rm -rf "$work"
}
trap cleanup EXIT

# The work roots with the jobs, made by the start-up benchmark (its own figures go to a log of their own).
filter="jobs:($(echo "$jobs_list" | tr ' ' '|'))/imported:1"
echo "== preparing the work roots ($jobs_list jobs)"
QEL_STARTUP_KEEP=1 timeout 1800 xvfb-run -a -s "$screen" "$build/bench/StartupBench" \
  --benchmark_filter="$filter" >"$work/startup-bench.log" 2>&1 || true
roots=$(sed -n 's/^work roots kept in //p' "$work/startup-bench.log")
if [ -z "$roots" ]; then
  echo "the start-up benchmark kept no work roots:" >&2
  tail -n 20 "$work/startup-bench.log" >&2
  exit 1
fi

program="$PWD/$build/bin/QELPalindo"
for count in $jobs_list; do
  root="$roots/imported-$count"
  [ -d "$root/QEL" ] || { echo "== no work root with $count jobs"; continue; }
  for run in $(seq 1 "$runs"); do
    echo "== $count jobs, run $run of $runs"
    figures="$work/run-$count-$run.log"
    timeout "$run_limit" xvfb-run -a -s "$screen" env PALINDO_DATA_ROOT="$root" XDG_RUNTIME_DIR="$root/run" \
      PALINDO_CONTROL_SOCKET=none QEL_WAITS_LOG="$figures" QEL_WAITS_STEPS="$steps" \
      sh -c 'QEL_WAITS_STARTED_NS=$(date +%s%N) exec "$0"' "$program" >"$work/run-$count-$run.out" 2>&1 || true
    grep -q '^done$' "$figures" 2>/dev/null || echo "   (run $run did not finish its steps; see below)"
    sed "s/^/$count $run /" "$figures" >>"$work/all.log" 2>/dev/null || true
  done
done

echo
echo "== The user's waits: median of $runs runs (ms), the longest block the GUI thread was busy in any run"
echo "   machine load before: $load_before; after: $(cat /proc/loadavg)"
awk '
function median(list,    n, v, i, j, t) {
  n = split(list, v, " ")
  for (i = 2; i <= n; i++) { t = v[i] + 0; for (j = i - 1; j >= 1 && v[j] + 0 > t; j--) v[j + 1] = v[j]; v[j + 1] = t }
  if (n == 0) return -1
  return (n % 2) ? v[(n + 1) / 2] : (v[n / 2] + v[n / 2 + 1]) / 2
}
function target(jobs, name) {
  if (name == "start-up") return jobs >= 50000 ? 4000 : -1
  if (name == "open-preferences") return 150
  if (name ~ /^(preferences|job)-page-/) return 50
  if (name == "wheel-flick-step") return 4
  if (name == "wheel-flick") return 200
  return -1
}
function label(name) {
  if (name == "wheel-flick-step") return "wheel step (slowest of 50)"
  if (name == "wheel-flick") return "wheel flick, 50 steps"
  if (name ~ /^(preferences|job)-page-/) return "first show " name
  return name
}
$3 == "step" && $5 == "total_us" {
  key = $1 SUBSEP $4
  if (!(key in total)) { order[++rows] = key }
  total[key] = total[key] " " $6 / 1000
  if ($8 / 1000 > longest[key]) longest[key] = $8 / 1000
  next
}
$3 == "step" { problem[$1 SUBSEP $4] = problem[$1 SUBSEP $4] " " $5 "(run " $2 ")"; if (!(($1 SUBSEP $4) in total)) order[++rows] = $1 SUBSEP $4; next }
$3 == "memory" { mem[$1 SUBSEP $4] = mem[$1 SUBSEP $4] " " $6 / 1024 }
$3 == "jobs" { listed[$1] = $4 }
END {
  printf "%-7s %-52s %10s %10s %10s  %s\n", "jobs", "step", "median", "longest", "target", "result"
  for (r = 1; r <= rows; r++) {
    split(order[r], part, SUBSEP)
    jobs = part[1]; name = part[2]
    m = (order[r] in total) ? median(total[order[r]]) : -1
    t = target(jobs, name)
    result = t < 0 ? "" : (m >= 0 && m < t ? "MET" : "NOT MET")
    if (order[r] in problem) result = result " (" substr(problem[order[r]], 2) ")"
    printf "%-7s %-52s %10s %10s %10s  %s\n", jobs, label(name), m < 0 ? "-" : sprintf("%.1f", m),
      (order[r] in longest) ? sprintf("%.1f", longest[order[r]]) : "-", t < 0 ? "" : "< " t, result
    if (name == "start-up") {
      for (w = 1; w <= 2; w++) {
        when = w == 1 ? "start-up" : "end"
        k = jobs SUBSEP when
        if (!(k in mem)) continue
        pm = median(mem[k]); mt = (jobs >= 50000 && w == 1) ? 500 : -1
        printf "%-7s %-52s %10s %10s %10s  %s\n", jobs, "peak memory, MiB (" when (w == 1 ? ", " listed[jobs] " jobs listed" : ", after the steps") ")",
          sprintf("%.1f", pm), "", mt < 0 ? "" : "< " mt, mt < 0 ? "" : (pm < mt ? "MET" : "NOT MET")
      }
    }
  }
}' "$work/all.log"

for out in "$work"/run-*.log; do
  [ -e "$out" ] || continue
  grep -q '^done$' "$out" || { echo "-- $(basename "$out") ended early; the program said:"; tail -n 5 "${out%.log}.out"; }
done
echo "== took $((SECONDS - started)) s"
