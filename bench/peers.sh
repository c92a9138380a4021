#!/usr/bin/env bash
# Grow and save a Box maze with tarnwick-cli and with other maze generators, whole processes
# side by side: each round runs every program once per size in turn, so a busy machine weighs
# on all of them alike. Prints the median wall-clock, CPU (user + system) seconds and peak
# memory of each, and each other program's figures divided by tarnwick-cli's (above 1: we are
# ahead).
#
#   bench/peers.sh [--runs N] [--sizes "1000 2000 4000"] [--cli PATH] [--peer NAME=PATH ...]
#
# A peer named toxe is run as Toxe/maze-generator is; any other name is run as tarnwick-cli
# (another build of it, to compare two of ours).
# Environment in place of the options: TARNWICK_CLI, PEER_RUNS, PEER_SIZES, PEER_TOXE (a build
# of Toxe/maze-generator, run as "PATH W H FILE -s SEED", its text output), PEER_BASELINE (an
# older tarnwick-cli, run like ours), PEER_OUT_DIR (where the files go; a new folder in
# $TMPDIR by default, removed at the end), PEER_TARGET (the lead asked for, 1.10 by default:
# each peer's time over ours, by the wall clock and in CPU seconds, in the closing lines).
# A peer whose binary is missing is skipped with a line saying so.
set -euo pipefail

root="$(cd "$(dirname "$0")/.." && pwd)"
cli="${TARNWICK_CLI:-$root/build/src/cli/tarnwick-cli}"
runs="${PEER_RUNS:-5}"
sizes="${PEER_SIZES:-1000 2000 4000}"
seed=1
target="${PEER_TARGET:-1.10}"
declare -a names=() paths=()
add_peer() { names+=("$1"); paths+=("$2"); }
[[ -n "${PEER_TOXE:-}" ]] && add_peer toxe "$PEER_TOXE"
[[ -n "${PEER_BASELINE:-}" ]] && add_peer baseline "$PEER_BASELINE"

while (($#)); do
    case "$1" in
        --runs) runs="$2"; shift 2 ;;
        --sizes) sizes="$2"; shift 2 ;;
        --cli) cli="$2"; shift 2 ;;
        --peer)
            [[ "$2" == *=* ]] || { echo "peers.sh: --peer wants NAME=PATH" >&2; exit 2; }
            add_peer "${2%%=*}" "${2#*=}"; shift 2 ;;
        -h|--help) sed -n '2,17p' "$0"; exit 0 ;;
        *) echo "peers.sh: unknown argument $1" >&2; exit 2 ;;
    esac
done
[[ "$runs" =~ ^[1-9][0-9]*$ ]] || { echo "peers.sh: --runs wants a positive count" >&2; exit 2; }
[[ -x "$cli" ]] || { echo "peers.sh: no tarnwick-cli at $cli (scripts/build first)" >&2; exit 2; }
gnu_time=/usr/bin/time
[[ -x "$gnu_time" ]] && "$gnu_time" -f %M true 2>/dev/null || gnu_time=""
[[ -n "$gnu_time" ]] || echo "peers.sh: no GNU time: peak memory is not measured" >&2

# Only peers that are there; the others are named and left out.
declare -a kinds=(tarnwick) bins=("$cli")
for i in "${!names[@]}"; do
    if [[ -x "${paths[$i]}" ]]; then
        kinds+=("${names[$i]}"); bins+=("${paths[$i]}")
    else
        echo "peers.sh: skipping ${names[$i]}: no program at ${paths[$i]}" >&2
    fi
done

out="${PEER_OUT_DIR:-}"
made_out=""
if [[ -z "$out" ]]; then out="$(mktemp -d)"; made_out="$out"; fi
trap '[[ -n "$made_out" ]] && rm -rf "$made_out"' EXIT
results="$(mktemp)"
trap '[[ -n "$made_out" ]] && rm -rf "$made_out"; rm -f "$results"' EXIT

# One run: appends "kind size wall cpu peakKB" to the results.
run_one() {
    local kind="$1" bin="$2" n="$3" file mem wall cpu peak
    case "$kind" in
        toxe) file="$out/$kind-$n.txt" ;;
        *) file="$out/$kind-$n.qlt" ;;
    esac
    rm -f "$file"
    local -a cmd
    case "$kind" in
        toxe) cmd=("$bin" "$n" "$n" "$file" -s "$seed") ;;
        *) cmd=("$bin" make --style box --cells "${n}x${n}" --seed "$seed" -o "$file") ;;
    esac
    mem="$(mktemp)"
    local TIMEFORMAT="%3R %3U %3S"
    local timing
    if [[ -n "$gnu_time" ]]; then
        timing="$({ time "$gnu_time" -f %M -o "$mem" "${cmd[@]}" >/dev/null 2>&1; } 2>&1)" ||
            { echo "peers.sh: $kind failed at ${n}x${n}" >&2; rm -f "$mem"; return 1; }
        peak="$(tail -1 "$mem")"
    else
        timing="$({ time "${cmd[@]}" >/dev/null 2>&1; } 2>&1)" ||
            { echo "peers.sh: $kind failed at ${n}x${n}" >&2; rm -f "$mem"; return 1; }
        peak=0
    fi
    rm -f "$mem" "$file"
    read -r wall user sys <<<"$timing"
    cpu="$(awk -v u="$user" -v s="$sys" 'BEGIN { printf "%.3f", u + s }')"
    echo "$kind $n $wall $cpu $peak" >>"$results"
}

echo "load before: $(uptime)"
for ((r = 0; r < runs; ++r)); do
    for n in $sizes; do
        # Alternate who goes first, so neither always meets the other's page cache.
        if ((r % 2 == 0)); then order=("${!kinds[@]}"); else order=(); for ((i = ${#kinds[@]} - 1; i >= 0; --i)); do order+=("$i"); done; fi
        for i in "${order[@]}"; do run_one "${kinds[$i]}" "${bins[$i]}" "$n"; done
    done
done
echo "load after:  $(uptime)"

awk -v runs="$runs" -v target="$target" '
function median(list,   n, a, i, j, t) {
    n = split(list, a, " ")
    for (i = 2; i <= n; ++i) { t = a[i]; for (j = i - 1; j >= 1 && a[j] + 0 > t + 0; --j) a[j + 1] = a[j]; a[j + 1] = t }
    return n % 2 ? a[(n + 1) / 2] : (a[n / 2] + a[n / 2 + 1]) / 2
}
{
    key = $1 SUBSEP $2
    wall[key] = wall[key] " " $3; cpu[key] = cpu[key] " " $4; peak[key] = peak[key] " " $5
    if (!($1 in seenKind)) { seenKind[$1] = 1; kinds[++nk] = $1 }
    if (!($2 in seenSize)) { seenSize[$2] = 1; sizes[++ns] = $2 }
}
END {
    printf "Box grow + save, medians of %d paired runs (ratio: the program / tarnwick-cli)\n", runs
    printf "%-10s %6s %9s %9s %9s %8s %8s %8s\n", "program", "cells", "wall s", "cpu s", "peak MB", "wall x", "cpu x", "mem x"
    for (s = 1; s <= ns; ++s) {
        n = sizes[s]; t = "tarnwick" SUBSEP n
        tw = median(wall[t]); tc = median(cpu[t]); tp = median(peak[t])
        for (k = 1; k <= nk; ++k) {
            key = kinds[k] SUBSEP n
            if (!(key in wall)) continue
            w = median(wall[key]); c = median(cpu[key]); p = median(peak[key])
            cells = sprintf("%gM", n * n / 1e6)
            if (kinds[k] == "tarnwick")
                printf "%-10s %6s %9.3f %9.3f %9.1f %8s %8s %8s\n", kinds[k], cells, w, c, p / 1024, "", "", ""
            else
                printf "%-10s %6s %9.3f %9.3f %9.1f %8.2f %8.2f %8.2f\n", kinds[k], cells, w, c, p / 1024,
                    (tw > 0 ? w / tw : 0), (tc > 0 ? c / tc : 0), (tp > 0 ? p / tp : 0)
        }
    }
    if (nk < 2) exit
    printf "\nLead of tarnwick-cli (the peer\047s median time / ours), asked for: %s\n", target
    for (k = 1; k <= nk; ++k) {
        if (kinds[k] == "tarnwick") continue
        line = sprintf("%-10s", kinds[k])
        for (s = 1; s <= ns; ++s) {
            n = sizes[s]; key = kinds[k] SUBSEP n; t = "tarnwick" SUBSEP n
            if (!(key in wall)) continue
            lw = median(wall[t]) > 0 ? median(wall[key]) / median(wall[t]) : 0
            lc = median(cpu[t]) > 0 ? median(cpu[key]) / median(cpu[t]) : 0
            line = line sprintf("  %gM: wall %.2f cpu %.2f %s", n * n / 1e6, lw, lc,
                                (lw >= target && lc >= target) ? "(met)" : "(not met)")
        }
        print line
    }
}' "$results"
