#!/usr/bin/env bash
# Frame times of real play, two builds side by side: the densest level driven by the autopilot in a real
# window under Xvfb, with `croptrain play --stats`, at 1280×720 and 1920×1080, with all of llvmpipe's render
# threads and with two, for the quality Auto and each fixed preset. The builds take turns run by run (so
# both meet the same load), each configuration is repeated, and the load average is written with every run.
#
#   bench/render_play_compare.sh BEFORE_BINARY AFTER_BINARY [OUT_DIR] [REPEATS] [FRAMES]
#
# FRAMES counts frames of play: a build with a match countdown (a still picture, not play) runs that much
# longer (COUNTDOWN frames, default 144), and every run is summed up over FRAMES - 30 frames from where its
# play begins (the file's play_from; for builds without it, the first frame after the countdown's cheap
# still frames, or frame 30 when there are none). p95 settled: over the frames after Auto's last change.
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
countdown=${COUNTDOWN:-144}
qualities=${QUALITIES:-auto low medium high}
sizes=${SIZES:-1280x720 1920x1080}
mkdir -p "$out"
summary=$(dirname "$0")/render_play_summary.py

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
        --scene PlayArea --level "$level" --vehicle 5 --driver autopilot --seed 1 --frames $((frames + countdown)) \
        --size "$size" --stats "$file" >"$home/log" 2>&1 || { echo "run failed: $name $tag"; tail -3 "$home/log"; }
    grep -h "quality: Auto" "$home/state/croptrain/croptrain.log" 2>/dev/null | sed 's/^/    /' || true
    rm -rf "$home"
    python3 "$summary" "$file" "$frames" line "$name" "$tag"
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

python3 "$summary" "$out" "$frames" table "$repeats" "${names[@]}"
