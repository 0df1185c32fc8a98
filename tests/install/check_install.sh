#!/usr/bin/env bash
# Installs the already built tree into a temporary DESTDIR, then checks the installed files: they
# exist, the menu entry and the software-centre data are valid, bash-completion finds the
# completion, and the programs answer --version without a display.
# Usage: check_install.sh BUILD_DIR VERSION
set -euo pipefail

build=$1
version=$2
root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

DESTDIR="$root" cmake --install "$build" --prefix /usr > /dev/null
usr="$root/usr"

for f in bin/recedit bin/recedit-cli \
         share/applications/org.recedit.recedit.desktop \
         share/metainfo/org.recedit.recedit.metainfo.xml \
         share/man/man1/recedit.1.gz share/man/man1/recedit-cli.1.gz \
         share/bash-completion/completions/recedit-cli \
         share/icons/hicolor/scalable/apps/recedit.svg \
         share/icons/hicolor/48x48/apps/recedit.png \
         share/icons/hicolor/256x256/apps/recedit.png; do
  [ -f "$usr/$f" ] || fail "$f is not installed"
done
[ -x "$usr/bin/recedit" ] || fail "bin/recedit is not executable"
file_size() { stat -c %s "$1"; }
[ "$(file_size "$usr/share/icons/hicolor/48x48/apps/recedit.png")" -gt 0 ] || fail "empty 48 px icon"

desktop-file-validate "$usr/share/applications/org.recedit.recedit.desktop"
metainfo="$usr/share/metainfo/org.recedit.recedit.metainfo.xml"
appstreamcli validate --pedantic --no-net "$metainfo" > /dev/null \
  || fail "appstreamcli validate: $(appstreamcli validate --pedantic --no-net "$metainfo")"

# man reads both pages without a complaint.
for page in recedit recedit-cli; do
  warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$usr/share/man/man1/$page.1.gz" 2>&1 \
             > /dev/null)
  [ -z "$warnings" ] || fail "man $page: $warnings"
done

# bash-completion loads the completion from the data directory on the first Tab.
loaded=$(XDG_DATA_DIRS="$usr/share" bash --norc --noprofile -c \
  'source /usr/share/bash-completion/bash_completion; _completion_loader recedit-cli; complete -p recedit-cli')
[ "$loaded" = "complete -F _recedit_cli recedit-cli" ] || fail "bash-completion loaded '$loaded'"

# No display of any kind: --help and --version must not need one.
headless=(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM)
out=$("${headless[@]}" "$usr/bin/recedit" --version) || fail "recedit --version exited $?"
[ "$out" = "recedit $version" ] || fail "recedit --version printed '$out'"
"${headless[@]}" "$usr/bin/recedit" --help | grep "^Usage: recedit" > /dev/null || fail "recedit --help"
set +e
"${headless[@]}" "$usr/bin/recedit" --no-such-option > /dev/null 2>&1
status=$?
set -e
[ "$status" -eq 2 ] || fail "an unknown option exited $status, not 2"
set +e
"${headless[@]}" "$usr/bin/recedit" a.bin b.bin > /dev/null 2>&1
status=$?
set -e
[ "$status" -eq 2 ] || fail "two files exited $status, not 2"
# Without a display the editor says what it needs and what works instead, and fails plainly.
set +e
err=$("${headless[@]}" "$usr/bin/recedit" 2>&1 > /dev/null)
status=$?
set -e
[ "$status" -eq 1 ] || fail "recedit without a display exited $status, not 1: $err"
grep -q 'needs a graphical desktop' <<< "$err" || fail "recedit without a display said: $err"
grep -q 'recedit-cli works without one' <<< "$err" || fail "recedit without a display said: $err"

"${headless[@]}" "$usr/bin/recedit-cli" --version > /dev/null || fail "recedit-cli --version"
echo "installed and checked: $(cd "$usr" && find . -type f | sort | tr '\n' ' ')"
