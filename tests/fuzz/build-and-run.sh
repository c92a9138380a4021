#!/bin/bash
# Builds the libFuzzer harnesses (clang, AddressSanitizer and UndefinedBehaviorSanitizer) apart
# from the CMake build, makes the seed corpora and runs the fuzzers.
#
#   tests/fuzz/build-and-run.sh build          the harnesses, tarnwick-cli and the seed maker
#   tests/fuzz/build-and-run.sh seed           seed corpora: small .qlt of every style, BMPs,
#                                              and the inputs in tests/fuzz/regressions/<name>
#   tests/fuzz/build-and-run.sh run [SECONDS]  every fuzzer in the background (default 600 s)
#   tests/fuzz/build-and-run.sh all [SECONDS]  the three in turn
#   tests/fuzz/build-and-run.sh ci [SECONDS]   build, seed, then every fuzzer in the foreground for
#                                              SECONDS each (default 30), nproc at a time; fails on
#                                              a crash, leak, time-out or allocation over the bound
#
# Everything goes under $FUZZ_BUILD (default build-fuzz/ at the repository root): corpora in
# fuzz/corpus/<name>, crash, leak and timeout inputs in fuzz/artifacts/<name>, logs in
# fuzz/logs/<name>. FUZZ_JOBS (default 4) parallel processes per fuzzer. Replay one input with
# build-fuzz/fuzz/qlt_fuzz FILE. FUZZ_CLI names a tarnwick-cli already built for the seeds (the
# build then skips its own).
set -euo pipefail

root=$(cd "$(dirname "$0")/../.." && pwd)
build=${FUZZ_BUILD:-$root/build-fuzz}
out=$build/fuzz
jobs=${FUZZ_JOBS:-4}
fuzzers=(qlt_fuzz bmp_fuzz page_title_fuzz index_list_fuzz tw_link_fuzz version_fuzz
         download_body_fuzz)
# Memory bounds per fuzzer (rss_limit_mb malloc_limit_mb); a single allocation or a process
# above them is a finding.
declare -A bounds=([qlt_fuzz]="2048 1024" [bmp_fuzz]="2048 1024" [page_title_fuzz]="512 64"
                   [index_list_fuzz]="512 64" [tw_link_fuzz]="512 64" [version_fuzz]="512 64"
                   [download_body_fuzz]="2048 1024")
cli=${FUZZ_CLI:-$build/src/cli/tarnwick-cli}
export QT_QPA_PLATFORM=offscreen

qt_flags() { pkg-config "$@" Qt6Gui Qt6Core Qt6Svg Qt6PrintSupport; }

build() {
    if [[ -z ${FUZZ_CLI:-} ]]; then
        cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
        ninja -C "$build" tarnwick-cli
    fi
    mkdir -p "$out/obj"
    local cxx=(clang++ -std=c++20 -g -O1 -fPIC -fno-omit-frame-pointer
               -fsanitize=address,undefined -fno-sanitize-recover=undefined
               -I"$root/src" -I"$root/tests" $(qt_flags --cflags))
    local sources=("$root"/src/base/*.cpp "$root"/src/online/core/*.cpp "$root"/src/model/*.cpp "$root"/src/imaging/*.cpp "$root"/src/view/*.cpp "$root"/src/edit/*.cpp "$root"/src/render/*.cpp)
    local objects=() stale=()
    for s in "${sources[@]}"; do
        local o=$out/obj/$(basename "$(dirname "$s")")_$(basename "$s" .cpp).o
        [[ $s == */online/core/* ]] && o=$out/obj/online_$(basename "$s" .cpp).o
        objects+=("$o")
        if [[ ! -e $o || $s -nt $o || -n $(find "$root/src" -name '*.h' -newer "$o" -print -quit) ]]; then
            stale+=("$s" "$o")
        fi
    done
    printf '%s\n' "${stale[@]}" | FUZZ_CXX="${cxx[*]}" xargs -r -P "$(nproc)" -n 2 \
        bash -c '$FUZZ_CXX -fsanitize=fuzzer-no-link -c "$1" -o "$2"' _ \
        || { echo "compiling the sources failed" >&2; exit 1; }
    # The harnesses and the seed makers, nproc at a time.
    local running=0 failed=0
    for f in "${fuzzers[@]}" make_bmp_seeds make_online_seeds; do
        if [[ $f == make_bmp_seeds ]]; then
            "${cxx[@]}" -fsanitize=fuzzer-no-link "$root/tests/fuzz/$f.cpp" \
                "$out"/obj/imaging_*.o "$out"/obj/base_*.o $(qt_flags --libs) -o "$out/$f" &
        elif [[ $f == make_online_seeds ]]; then
            "${cxx[@]}" "$root/tests/fuzz/$f.cpp" -o "$out/$f" &
        else
            "${cxx[@]}" -fsanitize=fuzzer "$root/tests/fuzz/$f.cpp" "${objects[@]}" \
                $(qt_flags --libs) -o "$out/$f" -lpthread -lz &
        fi
        if (( ++running >= $(nproc) )); then
            wait -n || failed=1
            running=$((running - 1))
        fi
    done
    while (( running > 0 )); do
        wait -n || failed=1
        running=$((running - 1))
    done
    (( failed == 0 )) || { echo "building the harnesses failed" >&2; exit 1; }
}

seed() {
    local q=$out/corpus/qlt_fuzz b=$out/corpus/bmp_fuzz
    mkdir -p "$q" "$b"
    local styles=(box hex octagon-box triangular trapezoid-box quad-triangle)
    for s in "${styles[@]}"; do
        "$cli" make --style "$s" --cells 3x2 --no-fit --scale 400 --seed 5 -o "$q/$s.qlt"
        "$cli" make --style "$s" --cells 4x3 --no-fit --scale 300 --seed 9 --solve -o "$q/$s-solved.qlt"
        "$cli" make --style "$s" --cells 2x2 --page 999x999 --seed 1 -o "$q/$s-fit.qlt"
    done
    "$cli" make --style circular --page 1499x1999 --ring-cells 4 --ring-percent 30 --seed 3 -o "$q/circular.qlt"
    "$cli" make --style circular --page 1499x1999 --ring-cells 6 --ring-percent 10 --seed 4 --solve \
        -o "$q/circular-solved.qlt"
    "$out/make_bmp_seeds" "$b"
    # Inputs that once failed, kept so that every run tries them first.
    local r
    for r in "$root"/tests/fuzz/regressions/*/; do
        mkdir -p "$out/corpus/$(basename "$r")"
        cp "$r"* "$out/corpus/$(basename "$r")/"
    done
    "$out/make_online_seeds" "$out/corpus"
    # Download bodies: the documents and pictures above, each after a byte that picks the
    # read size.
    local d=$out/corpus/download_body_fuzz
    mkdir -p "$d"
    for f in "$q"/* "$b"/*; do
        { printf '\x07'; cat "$f"; } >"$d/$(basename "$(dirname "$f")")-$(basename "$f")"
    done
}

limits() {
    local b=(${bounds[$1]})
    echo "-rss_limit_mb=${b[0]} -malloc_limit_mb=${b[1]}"
}

# One fuzzer in the foreground, stopping at its first finding; its log goes to stdout when it
# fails.
ci_one() {
    local f=$1 seconds=$2
    mkdir -p "$out/artifacts/$f" "$out/corpus/$f" "$out/logs/$f"
    if (cd "$out/logs/$f" && "$out/$f" "$out/corpus/$f" -max_total_time="$seconds" -timeout=10 \
            $(limits "$f") -max_len=8192 -print_final_stats=1 \
            -artifact_prefix="$out/artifacts/$f/" >"$out/logs/$f/ci.log" 2>&1); then
        echo "$f: $(grep -m1 -o 'stat::number_of_executed_units: *[0-9]*' "$out/logs/$f/ci.log" \
            | grep -o '[0-9]*$') runs, no finding"
    else
        echo "$f: FAILED"
        tail -n 60 "$out/logs/$f/ci.log"
        return 1
    fi
}

ci() {
    local seconds=${1:-30}
    export -f ci_one limits
    export out
    export bounds_decl=$(declare -p bounds)
    printf '%s\n' "${fuzzers[@]}" | xargs -P "$(nproc)" -I{} \
        bash -c 'eval "$bounds_decl"; ci_one "$1" "$2"' _ {} "$seconds"
}

run() {
    local seconds=${1:-600}
    for f in "${fuzzers[@]}"; do
        # Fork mode keeps going after a finding (each one is kept in artifacts) until the time
        # is up; the children work in and log to the fuzzer's own folder.
        mkdir -p "$out/artifacts/$f" "$out/corpus/$f" "$out/logs/$f"
        (cd "$out/logs/$f" && nohup "$out/$f" "$out/corpus/$f" -fork="$jobs" \
            -ignore_crashes=1 -ignore_timeouts=1 -ignore_ooms=1 \
            -max_total_time="$seconds" -timeout=10 $(limits "$f") \
            -max_len=8192 -artifact_prefix="$out/artifacts/$f/" >"$out/logs/$f/main.log" 2>&1 &)
    done
    echo "fuzzers running for ${seconds}s; logs in $out/logs, findings in $out/artifacts"
}

case ${1:-all} in
    build) build ;;
    seed) seed ;;
    run) run "${2:-600}" ;;
    all) build && seed && run "${2:-600}" ;;
    # Apart, so that set -e stops at a failed build or seed (it does not inside a && list).
    ci) build; seed; ci "${2:-30}" ;;
    *) echo "usage: $0 [build|seed|run [SECONDS]|all [SECONDS]|ci [SECONDS]]" >&2; exit 2 ;;
esac
