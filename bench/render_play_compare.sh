#!/usr/bin/env bash
# Frame times of real play, two builds side by side: the densest level driven by the autopilot in a real
# window under Xvfb, with `croptrain play --stats`, at 1280×720 and 1920×1080, with all of llvmpipe's render
# threads and with two, for the quality Auto and each fixed preset. The builds take turns run by run (so
# both meet the same load), each configuration is repeated, and the load average is written with every run.
#
#   bench/render_play_compare.sh BEFORE_BINARY AFTER_BINARY [OUT_DIR] [REPEATS] [FRAMES]
#
# Prints one line per run and a Markdown table of medians over the repeats. Two-thread runs set
# LP_NUM_THREADS=2 and are pinned with taskset to two cores (CORES, default "0,1"): a two-core laptop, the
# main thread included. QUALITIES (default "auto low medium high") and SIZES (default "1280x720 1920x1080")
# pick rows. Needs xvfb-run and python3.
set -euo pipefail
before=$1
after=$2
out=${3:-/tmp/croptrain-render-compare}
repeats=${4:-1}
frames=${5:-600}
cores=${CORES:-0,1}
qualities=${QUALITIES:-auto low medium high}
sizes=${SIZES:-1280x720 1920x1080}
mkdir -p "$out"

level=$("$after" assets check 2>/dev/null | python3 -c '
import re, sys
best, most = 0, -1
for line in sys.stdin:
    m = re.match(r"level (\d+):.* (\d+) crop pieces", line)
    if m and int(m.group(2)) > most:
        best, most = int(m.group(1)) - 1, int(m.group(2))
print(best)')

run_one() {  # build-name binary config-name size threads quality repeat
    local tag=$1 bin=$2 name=$3 size=$4 threads=$5 quality=$6 rep=$7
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
    # The quality for the run: --quality where the build has it; a build from before it knows only the
    # memory rule (8 GB: High with the adaptive scale, 2 GB: Low) and has no way to Medium.
    local pick=(--memory-mb 8192)
    if "$bin" play --help 2>/dev/null | grep -q -- --quality; then
        pick+=(play --quality "$quality")
    else
        case $quality in
            auto | high) pick+=(play) ;;
            low) pick=(--memory-mb 2048 play) ;;
            *) echo "$name $tag: this build has no way to $quality"; rm -rf "$home"; return ;;
        esac
    fi
    # The vehicle the level requires (docs/balance.md); 8 GB of memory, so Auto may use every preset.
    env "${env[@]}" xvfb-run -a -s "-screen 0 1920x1080x24" "${pin[@]}" "$bin" "${pick[@]}" \
        --scene PlayArea --level "$level" --vehicle 5 --driver autopilot --seed 1 --frames "$frames" \
        --size "$size" --stats "$file" >"$home/log" 2>&1 || { echo "run failed: $name $tag"; tail -3 "$home/log"; }
    grep -h "quality: Auto" "$home/state/croptrain/croptrain.log" 2>/dev/null | sed 's/^/    /' || true
    rm -rf "$home"
    python3 - "$file" "$tag" "$name" <<'PY'
import json, sys
d = json.load(open(sys.argv[1]))
c, t = d["cpu_ms"], d["cpu_time_ms"]
scale = d.get("render_scale", {}).get("median", 1.0)
print("%-22s %-6s load %5.1f  median %6.1f  p95 %6.1f  worst %6.1f ms | main %.1f process %.1f ms | "
      "ends at %s, scale %.2f | %d calls %d tris %d shadow" % (
          sys.argv[3], sys.argv[2], d["load_average"], d["frame_ms"]["median"], d["frame_ms"]["p95"],
          d["frame_ms"]["worst"], t["main_thread"]["median"], t["process"]["median"], d["quality"], scale,
          d["draw_calls"]["median"], d["triangles"]["median"], d["shadow_triangles"]["median"]))
PY
}

names=()
for rep in $(seq 1 "$repeats"); do
    for size in $sizes; do
        for threads in "" 2; do
            for quality in $qualities; do
                name="$size-${threads:-all}thr-$quality"
                [ "$rep" = 1 ] && names+=("$name")
                # Alternate which build goes first, so neither always meets the other's leftovers.
                if [ $((rep % 2)) = 1 ]; then order="before after"; else order="after before"; fi
                for tag in $order; do
                    bin=$before
                    [ "$tag" = after ] && bin=$after
                    run_one "$tag" "$bin" "$name" "$size" "$threads" "$quality" "$rep"
                done
            done
        done
    done
done

python3 - "$out" "$repeats" "${names[@]}" <<'PY'
import json, os, statistics, sys
out, repeats, names = sys.argv[1], int(sys.argv[2]), sys.argv[3:]
print()
print("| size | render threads | quality | build | median ms | p95 ms | p95 / median | main-thread CPU ms per frame "
      "| process CPU ms per frame | preset at the end, median scale | load |")
print("|---|---|---|---|---|---|---|---|---|---|---|")
for n in names:
    size, threads, quality = n.split("-")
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
        main = statistics.median(d["cpu_time_ms"]["main_thread"]["median"] for d in runs)
        proc = statistics.median(d["cpu_time_ms"]["process"]["median"] for d in runs)
        scale = statistics.median(d.get("render_scale", {}).get("median", float("nan")) for d in runs)
        loads = [d["load_average"] for d in runs]
        print("| %s | %s | %s | %s | %.1f | %.1f | %.2f | %.1f | %.0f | %s, %s | %.0f–%.0f |" % (
            size.replace("x", "×"), threads.replace("thr", ""), quality.capitalize(), tag, med, p95, p95 / med,
            main, proc, runs[-1]["quality"], "%.2f" % scale if scale == scale else "—", min(loads), max(loads)))
PY
