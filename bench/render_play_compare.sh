#!/usr/bin/env bash
# Frame times of real play, two builds side by side: the densest level driven by the autopilot in a real
# window under Xvfb, with `croptrain play --stats`, for each configuration of the table in bench/README.md.
# The builds take turns run by run (so both meet the same load), each configuration is repeated, and the
# load average is written with every run.
#
#   bench/render_play_compare.sh BEFORE_BINARY AFTER_BINARY [OUT_DIR] [REPEATS] [FRAMES]
#
# Prints one line per run and a Markdown table of medians over the repeats. Two-thread runs are pinned with
# taskset to two cores (CORES, default "0,1"), so their figures depend less on what the rest of the machine
# does. Needs xvfb-run and python3.
set -euo pipefail
before=$1
after=$2
out=${3:-/tmp/croptrain-render-compare}
repeats=${4:-3}
frames=${5:-900}
cores=${CORES:-0,1}
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
mkdir -p "$out"

# name | size | memory MB | render threads
configs=(
    "720p-8GB-all|1280x720|8192|"
    "720p-2GB-all|1280x720|2048|"
    "720p-8GB-2thr|1280x720|8192|2"
    "720p-2GB-2thr|1280x720|2048|2"
    "1080p-8GB-all|1920x1080|8192|"
)

level=$("$after" assets check 2>/dev/null | python3 -c '
import re, sys
best, most = 0, -1
for line in sys.stdin:
    m = re.match(r"level (\d+):.* (\d+) crop pieces", line)
    if m and int(m.group(2)) > most:
        best, most = int(m.group(1)) - 1, int(m.group(2))
print(best)')

run_one() {  # build-name binary config-name size memory threads repeat
    local tag=$1 bin=$2 name=$3 size=$4 mem=$5 threads=$6 rep=$7
    local home
    home=$(mktemp -d)
    local file="$out/$name-$tag-$rep.json"
    local pin=()
    local env=(XDG_DATA_HOME="$home/data" XDG_CONFIG_HOME="$home/config" XDG_STATE_HOME="$home/state"
               SDL_AUDIODRIVER=dummy)
    if [ -n "$threads" ]; then
        env+=(LP_NUM_THREADS="$threads")
        pin=(taskset -c "$cores")
    fi
    # The vehicle the level requires (docs/balance.md).
    env "${env[@]}" xvfb-run -a -s "-screen 0 1920x1080x24" "${pin[@]}" "$bin" --memory-mb "$mem" play \
        --scene PlayArea --level "$level" --vehicle 5 --driver autopilot --seed 1 --frames "$frames" --size "$size" \
        --stats "$file" >"$home/log" 2>&1 || { echo "run failed: $name $tag"; tail -3 "$home/log"; }
    rm -rf "$home"
    python3 - "$file" "$tag" "$name" <<'PY'
import json, sys
d = json.load(open(sys.argv[1]))
c, t = d["cpu_ms"], d["cpu_time_ms"] if "cpu_time_ms" in d else {}
print("%-14s %-6s load %5.1f  median %6.1f  p95 %6.1f  worst %6.1f ms | sim %.1f walk %.1f submit %.1f "
      "gpu %.1f | cpu %s ms | %d calls %d tris" % (
          sys.argv[3], sys.argv[2], d["load_average"], d["frame_ms"]["median"], d["frame_ms"]["p95"],
          d["frame_ms"]["worst"], c["simulation"]["median"], c["scene_walk"]["median"],
          c["draw_submission"]["median"], c["gpu_wait"]["median"],
          "%.0f" % t["process"]["median"] if t else "-", d["draw_calls"]["median"], d["triangles"]["median"]))
PY
}

for rep in $(seq 1 "$repeats"); do
    for cfg in "${configs[@]}"; do
        IFS='|' read -r name size mem threads <<<"$cfg"
        # Alternate which build goes first, so neither always meets the other's leftovers.
        if [ $((rep % 2)) = 1 ]; then order="before after"; else order="after before"; fi
        for tag in $order; do
            bin=$before
            [ "$tag" = after ] && bin=$after
            run_one "$tag" "$bin" "$name" "$size" "$mem" "$threads" "$rep"
        done
    done
done

python3 - "$out" "$repeats" <<'PY'
import json, os, statistics, sys
out, repeats = sys.argv[1], int(sys.argv[2])
names = ["720p-8GB-all", "720p-2GB-all", "720p-8GB-2thr", "720p-2GB-2thr", "1080p-8GB-all"]
print()
print("| configuration | build | median ms | p95 ms | p95 / median | fps (median) | CPU ms per frame | load |")
print("|---|---|---|---|---|---|---|---|")
for n in names:
    for tag in ("before", "after"):
        runs = []
        for r in range(1, repeats + 1):
            p = os.path.join(out, "%s-%s-%d.json" % (n, tag, r))
            if os.path.exists(p):
                runs.append(json.load(open(p)))
        if not runs:
            continue
        med = statistics.median(d["frame_ms"]["median"] for d in runs)
        p95 = statistics.median(d["frame_ms"]["p95"] for d in runs)
        cpu = [d["cpu_time_ms"]["process"]["median"] for d in runs if "cpu_time_ms" in d]
        loads = [d["load_average"] for d in runs]
        print("| %s | %s | %.1f | %.1f | %.2f | %.0f | %s | %.0f–%.0f |" % (
            n, tag, med, p95, p95 / med, 1000 / med, "%.0f" % statistics.median(cpu) if cpu else "—",
            min(loads), max(loads)))
PY
