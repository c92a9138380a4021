#!/usr/bin/env bash
# Whole-process time and peak memory of tarnwick-cli writing the pictures of a solved
# million-cell maze: Box 1000 x 1000, Hex 500 x 500, CIRCULAR of about 1.03 million sectors
# (SVG, PDF, EMF, the 150 dpi PNG), and a 3000 x 3000 pixel Box PNG.
#   bench/export-times.sh [CLI [OTHER_CLI]]
# With a second program, each line shows both, for figures before and after a change. The
# stored mazes are drawn as loaded (walls, cells white); the last lines draw them as made
# mazes (cells off the path shaded, as make --solve draws them), with the first program only.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
cli="${1:-$root/build/src/cli/tarnwick-cli}"
other="${2:-}"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
export XDG_CONFIG_HOME="$work/config" HOME="$work"

"$cli" make --style box --cells 1000x1000 --seed 5 --solve -o "$work/box.qlt"
"$cli" make --style hex --cells 500x500 --seed 5 --solve -o "$work/hex.qlt"
"$cli" make --style circular --ring-cells 32 --ring-percent 1 --seed 5 --solve -o "$work/circular.qlt"
"$cli" make --style box --cells 1000x1000 --page 9999x9999 --seed 5 --solve -o "$work/square.qlt"

measure() {  # program input output [options]: "seconds s, peak MB, file MB"
    local program="$1" in="$2" out="$3"
    shift 3
    /usr/bin/time -f "%e %M" -o "$work/time" "$program" render "$in" -o "$out" "$@" \
        2>/dev/null || { echo "failed"; return; }
    read -r seconds kb <"$work/time"
    printf '%6.2f s %6.0f MB peak %7.1f MB file' "$seconds" "$((kb / 1024))" \
        "$(echo "$(stat -c %s "$out") / 1000000" | bc -l)"
}

printf '%-22s %s\n' "picture" "$cli${other:+   |   $other}"
for style in box hex circular; do
    for format in svg pdf emf png; do
        line="$(measure "$cli" "$work/$style.qlt" "$work/out.$format")"
        if [ -n "$other" ]; then
            line="$line   |   $(measure "$other" "$work/$style.qlt" "$work/other.$format")"
        fi
        printf '%-22s %s\n' "$style $format" "$line"
    done
done
line="$(measure "$cli" "$work/square.qlt" "$work/out.png" --dpi 300)"
[ -n "$other" ] && line="$line   |   $(measure "$other" "$work/square.qlt" "$work/other.png" --dpi 300)"
printf '%-22s %s\n' "box png 3000x3000" "$line"
for style in box hex circular; do
    for format in svg pdf; do
        printf '%-22s %s\n' "$style $format, made" \
            "$(measure "$cli" "$work/$style.qlt" "$work/out.$format" --made)"
    done
done
