#!/usr/bin/env bash
# Whole-process time and peak memory of a puzzle book: 100 Box mazes of 40 x 60 cells on
# Letter paper with their solutions, written by tarnwick-cli book. The goal is under 2 s;
# exits 1 when the best of three runs misses it.
#   bench/book-time.sh [CLI]
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
cli="${1:-$root/build/src/cli/tarnwick-cli}"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
export XDG_CONFIG_HOME="$work/config" HOME="$work" XDG_RUNTIME_DIR="$work/runtime"
mkdir -m 700 "$work/runtime"

best=""
for run in 1 2 3; do
    /usr/bin/time -f "%e %M" -o "$work/time" "$cli" book --count 100 --style box --cells 40x60 \
        --seed 1 --solutions --paper letter -o "$work/book.pdf"
    read -r seconds kb <"$work/time"
    printf 'run %d: %5.2f s, %4d MB peak, %5.1f MB file\n' "$run" "$seconds" "$((kb / 1024))" \
        "$(echo "$(stat -c %s "$work/book.pdf") / 1000000" | bc -l)"
    if [ -z "$best" ] || [ "$(echo "$seconds < $best" | bc -l)" = 1 ]; then best="$seconds"; fi
done
echo "book of 100 mazes with solutions: best $best s (goal under 2 s)"
[ "$(echo "$best < 2" | bc -l)" = 1 ]
