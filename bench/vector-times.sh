#!/usr/bin/env bash
# CPU (user + system), wall-clock seconds and peak memory of tarnwick-cli writing the vector
# pictures of three solved mazes of about a million cells each: Box 1000 x 1000, Hex 500 x 500
# (four lattices) and CIRCULAR (32 cells in the first ring, 1 % inner radius), drawn as
# loaded, as SVG, gzipped SVG, PDF and uncompressed PDF. Medians of RUNS runs; with a second
# program each round runs both in turn (the order alternating), and the line shows its
# figures and ours divided by its (cpu x below 1: we use less).
#
# "deflate" is the CPU that zlib's fastest level alone takes over the uncompressed file, in
# blocks of a megabyte (what compressed output may cost beyond the uncompressed one).
#
#   bench/vector-times.sh [--runs N] [--made] [CLI [OTHER_CLI]]
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
runs=5
made=()
while (($#)); do
    case "$1" in
        --runs) runs="$2"; shift 2 ;;
        --made) made=(--made); shift ;;
        *) break ;;
    esac
done
cli="${1:-$root/build/src/cli/tarnwick-cli}"
other="${2:-}"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
export XDG_CONFIG_HOME="$work/config" HOME="$work"

maker="${other:-$cli}"
"$maker" make --style box --cells 1000x1000 --seed 5 --solve -o "$work/box.qlt" 2>/dev/null
"$maker" make --style hex --cells 500x500 --seed 5 --solve -o "$work/hex.qlt" 2>/dev/null
"$maker" make --style circular --ring-cells 32 --ring-percent 1 --seed 5 --solve \
    -o "$work/circular.qlt" 2>/dev/null

# One run: "cpu wall peakKB" appended to $work/$tag.
run_one() {  # tag program input extension [options]
    local tag="$1" program="$2" in="$3" ext="$4"
    shift 4
    /usr/bin/time -f "%U %S %e %M" -o "$work/time" "$program" render "$in" -o "$work/out.$ext" \
        "${made[@]}" "$@" >/dev/null 2>&1
    awk '{ printf "%.3f %.3f %d\n", $1 + $2, $3, $4 }' "$work/time" >>"$work/$tag"
}

median() {  # file column
    sort -n -k"$2" "$1" | awk -v c="$2" '{ v[NR] = $c } END { print (NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2) }'
}

deflate_cpu() {  # file: CPU seconds of zlib level 1 over it in 1 MB blocks
    python3 - "$1" <<'EOF'
import sys, time, zlib
data = open(sys.argv[1], "rb").read()
best = None
for _ in range(3):
    t = time.process_time()
    for i in range(0, len(data), 1 << 20):
        zlib.compress(data[i:i + (1 << 20)], 1)
    t = time.process_time() - t
    best = t if best is None or t < best else best
print(f"{best:.3f}")
EOF
}

echo "load before: $(uptime)"
printf '%-18s %8s %8s %8s %9s' picture "cpu s" "wall s" "peak MB" "deflate"
[ -n "$other" ] && printf '   %8s %8s %8s %7s' "cpu s" "wall s" "peak MB" "cpu x"
printf '\n'
for style in box hex circular; do
    for format in svg svgz pdf pdf-none; do
        ext="$format"
        options=()
        if [ "$format" = pdf-none ]; then ext=pdf; options=(--compress none); fi
        rm -f "$work/new" "$work/old"
        for ((r = 0; r < runs; ++r)); do
            if [ -n "$other" ] && ((r % 2)); then
                run_one old "$other" "$work/$style.qlt" "$ext" "${options[@]}"
                run_one new "$cli" "$work/$style.qlt" "$ext" "${options[@]}"
            else
                run_one new "$cli" "$work/$style.qlt" "$ext" "${options[@]}"
                [ -n "$other" ] && run_one old "$other" "$work/$style.qlt" "$ext" "${options[@]}"
            fi
        done
        deflate=-
        if [ "$format" = svg ] || [ "$format" = pdf-none ]; then
            deflate="$(deflate_cpu "$work/out.$ext")"
        fi
        printf '%-18s %8.3f %8.3f %8.1f %9s' "$style $format" "$(median "$work/new" 1)" \
            "$(median "$work/new" 2)" "$(echo "$(median "$work/new" 3) / 1024" | bc -l)" "$deflate"
        if [ -n "$other" ]; then
            old_cpu="$(median "$work/old" 1)"
            printf '   %8.3f %8.3f %8.1f %7.2f' "$old_cpu" "$(median "$work/old" 2)" \
                "$(echo "$(median "$work/old" 3) / 1024" | bc -l)" \
                "$(echo "$(median "$work/new" 1) / $old_cpu" | bc -l)"
        fi
        printf '\n'
    done
done
echo "load after:  $(uptime)"
