#!/usr/bin/env bash
# The installation as a user gets it: cmake --install --strip into a prefix of its own, then
# the installed programs, the man page against every command's help, the bash completion, the
# MIME type's magic and icon, and the desktop program saying what is missing rather than
# taking the source tree's files.
#   tests/install/install_test.sh BUILD_DIR
set -euo pipefail
build="${1:?usage: install_test.sh BUILD_DIR}"
work="$(mktemp -d)"
pid=""
trap '[ -n "$pid" ] && kill "$pid" 2>/dev/null; rm -rf "$work"' EXIT
prefix="$work/prefix"
export XDG_CONFIG_HOME="$work/config" HOME="$work" XDG_RUNTIME_DIR="$work/runtime"
mkdir -m 700 "$work/runtime"
unset DISPLAY WAYLAND_DISPLAY
fail() { echo "install_test: $*" >&2; exit 1; }

cmake --install "$build" --prefix "$prefix" --strip >/dev/null
cli="$prefix/bin/tarnwick-cli"
for f in bin/tarnwick bin/tarnwick-cli libexec/tarnwick/tarnwick-cli-pictures share/man/man1/tarnwick-cli.1 \
         share/bash-completion/completions/tarnwick-cli share/mime/packages/tarnwick.xml \
         share/icons/hicolor/scalable/mimetypes/application-x-tarnwick-template.svg \
         share/applications/tarnwick.desktop share/tarnwick/html/index.lst; do
    [ -e "$prefix/$f" ] || fail "$f is not installed"
done
! command -v file >/dev/null || { file "$cli" | grep -q "stripped" && ! file "$cli" | grep -q "not stripped" || fail "tarnwick-cli is not stripped"; }

# Both programs answer --help and --version without a display.
"$cli" --version | grep -q '^tarnwick-cli [0-9]' || fail "tarnwick-cli --version"
"$prefix/bin/tarnwick" --version | grep -q '^tarnwick [0-9]' || fail "tarnwick --version"
"$prefix/bin/tarnwick" --help | grep -q '^Usage: tarnwick' || fail "tarnwick --help"
if "$prefix/bin/tarnwick" --version >/dev/full 2>/dev/null; then fail "tarnwick --version >/dev/full passed"; fi

# A document is made without loading Qt; a picture is drawn by the program tarnwick-cli hands
# it to, found from where tarnwick-cli is installed.
if ldd "$cli" | grep -q 'libQt6'; then fail "tarnwick-cli loads Qt"; fi
"$cli" make --seed 1 -o "$work/first.qlt" || fail "tarnwick-cli make a document"
"$cli" render "$work/first.qlt" -o "$work/first.png" || fail "tarnwick-cli render a picture"
head -c 8 "$work/first.png" | od -An -c | grep -q 'P   N   G' || fail "the picture is no PNG"

# Every option of every command's help is in the man page.
man="$prefix/share/man/man1/tarnwick-cli.1"
for command in make solve clear render info book; do
    for option in $("$cli" "$command" --help | sed -n 's/^  \(--[-a-z]*\).*/\1/p'); do
        [ "$option" = --help ] && continue
        grep -qF -- "$(printf '%s' "$option" | sed 's/-/\\-/g')" "$man" ||
            fail "the man page leaves out $command $option"
    done
done
if command -v man >/dev/null; then
    [ -z "$(man -l "$man" 2>&1 >/dev/null)" ] || fail "the man page has roff warnings"
fi

# The completion offers the commands and a command's options.
offered() {
    bash -c '. "$1"; shift; COMP_WORDS=("$@"); COMP_CWORD=$(($# - 1)); _tarnwick_cli; printf "%s\n" "${COMPREPLY[@]}"' \
        _ "$prefix/share/bash-completion/completions/tarnwick-cli" "$@"
}
offered "$cli" bo | grep -qx book || fail "completion of the command"
offered "$cli" make --sty | grep -qx -- --style || fail "completion of make's options"
offered "$cli" book --paper "" | grep -qx a4 || fail "completion of --paper"

# A document is known by its first bytes, the version double 1.0, whatever its name.
if command -v update-mime-database >/dev/null && command -v gio >/dev/null; then
    update-mime-database "$prefix/share/mime" >/dev/null 2>&1
    "$cli" make --seed 1 -o "$work/maze.qlt" 2>/dev/null
    cp "$work/maze.qlt" "$work/no-extension"
    for f in maze.qlt no-extension; do
        XDG_DATA_HOME="$prefix/share" XDG_DATA_DIRS="$prefix/share:/usr/share" \
            gio info -a standard::content-type "$work/$f" 2>/dev/null |
            grep -q 'application/x-tarnwick-template' || fail "$f is not a Tarnwick Template"
    done
    grep -q 'icon name="application-x-tarnwick-template"' "$prefix/share/mime/packages/tarnwick.xml" ||
        fail "the MIME type has no icon"
fi

# Without its data files the installed program says so, and never reads the source tree's.
mv "$prefix/share/tarnwick" "$prefix/share/tarnwick.away"
QT_QPA_PLATFORM=offscreen "$prefix/bin/tarnwick" --splash-ms 0 >/dev/null 2>"$work/err" &
pid=$!
for _ in $(seq 1 120); do
    grep -q "data files" "$work/err" && break
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.25
done
kill "$pid" 2>/dev/null || true
wait "$pid" 2>/dev/null || true
pid=""
grep -q "tarnwick: the program's data files .* are missing; looked in $prefix/share/tarnwick\." "$work/err" ||
    fail "no word of the missing files: $(cat "$work/err")"
echo "install_test: all good"
