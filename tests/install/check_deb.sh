#!/usr/bin/env bash
# Builds the Debian package of the already built tree, lists it, lets lintian judge it (errors
# fail, warnings are printed), unpacks it into a temporary root and runs both programs from there.
# Usage: check_deb.sh BUILD_DIR VERSION
set -euo pipefail

build=$1
version=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

cpack -G DEB --config "$build/CPackConfig.cmake" -B "$work/out" > "$work/cpack.log" \
  || fail "cpack: $(cat "$work/cpack.log")"
deb=$(find "$work/out" -maxdepth 1 -name "recedit_${version}_*.deb")
[ -f "$deb" ] || fail "no recedit_${version}_*.deb in $(ls "$work/out")"

dpkg-deb --contents "$deb" | awk '{ print $6 }' > "$work/contents"
for f in ./usr/bin/recedit ./usr/bin/recedit-cli \
         ./usr/share/man/man1/recedit.1.gz ./usr/share/man/man1/recedit-cli.1.gz \
         ./usr/share/bash-completion/completions/recedit-cli \
         ./usr/share/applications/org.recedit.recedit.desktop \
         ./usr/share/metainfo/org.recedit.recedit.metainfo.xml \
         ./usr/share/icons/hicolor/scalable/apps/recedit.svg \
         ./usr/share/doc/recedit/copyright ./usr/share/doc/recedit/changelog.gz; do
  grep -qxF "$f" "$work/contents" || fail "$f is not in the package"
done

# The dependencies come from the libraries the programs link.
depends=$(dpkg-deb -f "$deb" Depends)
for lib in libc6 libqt6widgets6 libre2; do
  [[ $depends == *"$lib"* ]] || fail "Depends lacks $lib: $depends"
done

# lintian exits non-zero on errors; its warnings are reported.
lintian --tag-display-limit 0 "$deb" > "$work/lintian" 2>&1 \
  || fail "lintian: $(cat "$work/lintian")"
grep -E '^[WE]: ' "$work/lintian" || true

dpkg -x "$deb" "$work/root"
headless=(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM)
out=$("${headless[@]}" "$work/root/usr/bin/recedit" --version) || fail "recedit --version exited $?"
[ "$out" = "recedit $version" ] || fail "recedit --version printed '$out'"
"${headless[@]}" "$work/root/usr/bin/recedit-cli" --help | grep '^Usage: recedit-cli' > /dev/null \
  || fail "recedit-cli --help"
echo "packaged and checked: $(basename "$deb"), Depends: $depends"
