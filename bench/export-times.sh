#!/usr/bin/env bash
# Whole-process time, CPU, peak memory and file size of tarnwick-cli writing the pictures of
# three large solved mazes: Box 4000 x 4000, Hex 500 x 500 (a million cells in its four
# lattices) and CIRCULAR of about 1.03 million sectors, each drawn as loaded (walls, cells
# white) and as made (cells off the path shaded), as SVG, gzipped SVG, PDF (compressed and
# not) and PNG (at the resolution the cells need). Every SVG is also read by xmllint and
# rsvg-convert without their options for huge input.
#   bench/export-times.sh [CLI [OTHER_CLI]]
# With a second program (an older build), each line shows its figures too, for the outputs
# it has (an older build has no --compress or .svgz: "-").
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
cli="${1:-$root/build/src/cli/tarnwick-cli}"
other="${2:-}"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
export XDG_CONFIG_HOME="$work/config" HOME="$work"

"$cli" make --style box --cells 4000x4000 --seed 5 --solve -o "$work/box.qlt"
"$cli" make --style hex --cells 500x500 --seed 5 --solve -o "$work/hex.qlt"
"$cli" make --style circular --ring-cells 32 --ring-percent 1 --seed 5 --solve -o "$work/circular.qlt"

measure() {  # program input output [options]: "seconds s, cpu s, peak MB, file MB"
    local program="$1" in="$2" out="$3"
    shift 3
    rm -f "$out"
    /usr/bin/time -f "%e %U %S %M" -o "$work/time" "$program" render "$in" -o "$out" "$@" \
        2>/dev/null || { printf '%41s' "-"; return; }
    read -r seconds user system kb <"$work/time"
    printf '%6.2f s %6.2f s cpu %5.0f MB peak %7.1f MB' "$seconds" \
        "$(echo "$user + $system" | bc -l)" "$((kb / 1024))" \
        "$(echo "$(stat -c %s "$out") / 1000000" | bc -l)"
}

verdict() {  # command...: ok, refused, or the time it was given up after
    local status=0
    timeout 120 "$@" >/dev/null 2>&1 || status=$?
    case "$status" in
        0) echo ok ;;
        124) echo "gave up after 120 s" ;;
        *) echo refused ;;
    esac
}

readers() {  # an SVG: whether xmllint and rsvg-convert take it as it is
    printf 'xmllint %s, rsvg-convert %s' "$(verdict xmllint --noout "$1")" \
        "$(verdict rsvg-convert -w 400 "$1" -o "$work/read.png")"
}

printf '%-26s %-41s %s\n' "picture" "$cli" "${other:+$other}"
for style in box hex circular; do
    for drawn in loaded made; do
        made=()
        [ "$drawn" = made ] && made=(--made)
        for format in svg svgz pdf pdf-none png; do
            options=("${made[@]}")
            extension="$format"
            if [ "$format" = pdf-none ]; then extension=pdf; options+=(--compress none); fi
            line="$(measure "$cli" "$work/$style.qlt" "$work/out.$extension" "${options[@]}")"
            if [ -n "$other" ]; then
                old=("${made[@]}")
                case "$format" in
                    svgz | pdf) line="$line   $(printf '%41s' -)" ;;
                    *) line="$line   $(measure "$other" "$work/$style.qlt" "$work/other.$extension" "${old[@]}")" ;;
                esac
            fi
            if [ "$format" = svg ]; then
                line="$line   new: $(readers "$work/out.svg")"
                [ -n "$other" ] && line="$line; old: $(readers "$work/other.svg")"
            fi
            printf '%-26s %s\n' "$style $drawn $format" "$line"
        done
    done
done
