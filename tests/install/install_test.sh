#!/usr/bin/env bash
# The game as players install it: the .deb CPack makes from this build, its control fields, the
# files it puts down (tests/install/files.txt, all under /usr), the desktop entry and metainfo
# through their validators, the icons' sizes, and the installed game played headless from another
# folder with no content folder given, reading the installed content and no other.
# Also `cmake --install` to another prefix puts the same files under that prefix and nowhere else.
# usage: install_test.sh CPACK CMAKE BUILD_DIR SOURCE_DIR VERSION
set -euo pipefail
cpack=$1 cmake=$2 build=$3 source=$4 version=$5
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d "${TMPDIR:-/tmp}/roadhaul-install-XXXXXX")
trap 'rm -rf "$work"' EXIT
unset ROADHAUL_CONTENT_DIR
export LC_ALL=C

fail() { echo "install test: $*" >&2; exit 1; }

# files below a root, one a line, relative to it
listing() { (cd "$1" && find . -mindepth 1 \( -type f -o -type l \) | sed 's|^\./||' | sort); }

# the same set of files as the list, under the given prefix of the root
expect_files() {
  local root=$1 prefix=$2
  diff -u <(sed "s|^|$prefix/|" "$here/files.txt") <(listing "$root" | sed 's|^|/|') ||
    fail "the files under $root are not the expected list"
}

echo "== package"
(cd "$build" && "$cpack" -B "$work/package" >"$work/cpack.log" 2>&1) || { cat "$work/cpack.log"; fail "cpack failed"; }
deb=$work/package/roadhaul_${version}_$(dpkg --print-architecture).deb
[ -f "$deb" ] || fail "no package $deb"
field() { dpkg-deb -f "$deb" "$1"; }
[ "$(field Package)" = roadhaul ] || fail "package name $(field Package)"
[ "$(field Version)" = "$version" ] || fail "version $(field Version)"
[ "$(field Section)" = games ] || fail "section $(field Section)"
[ -n "$(field Maintainer)" ] || fail "no maintainer"
for dep in fonts-dejavu-core libsdl2-2.0-0 libsqlite3-0 libc6; do
  field Depends | tr ',' '\n' | grep -q "^ *$dep\b" || fail "Depends lacks $dep: $(field Depends)"
done

echo "== unpacked"
dpkg -x "$deb" "$work/root"
expect_files "$work/root" /usr
installed=$work/root/usr
for size in 64 128 256; do
  icon=$installed/share/icons/hicolor/${size}x${size}/apps/roadhaul.png
  file -b "$icon" | grep -q "^PNG image data, $size x $size," || fail "$icon: $(file -b "$icon")"
done
desktop-file-validate "$installed/share/applications/roadhaul.desktop" || fail "the desktop entry is not valid"
appstreamcli validate --no-net "$installed/share/metainfo/io.github.roadhaul.Roadhaul.metainfo.xml" ||
  fail "the metainfo is not valid"
grep -q "<release version=\"$version\"" "$installed/share/metainfo/io.github.roadhaul.Roadhaul.metainfo.xml" ||
  fail "the metainfo has no release $version"
# the game finds its content from where it is, never from where it was built
if grep -qF "$source" "$installed/bin/roadhaul"; then fail "the executable holds the source path $source"; fi

echo "== installed game"
mkdir -p "$work/elsewhere"
cd "$work/elsewhere"
"$installed/bin/roadhaul" --headless --seed 1 --data-dir "$work/data" --script "$here/installed.scn" \
  >"$work/run.log" 2>&1 || { cat "$work/run.log"; fail "the installed game failed its scenario"; }
grep -q "^scenario passed" "$work/run.log" || { cat "$work/run.log"; fail "no scenario result"; }
# a broken installed content file is the one the installed game names
echo '{' >"$installed/share/roadhaul/trucks.json"
if "$installed/bin/roadhaul" --headless --frames 5 --data-dir "$work/data-broken" >"$work/broken.log" 2>&1; then
  fail "the installed game played with a broken installed trucks.json"
fi
grep -qF "$installed/share/roadhaul/trucks.json: not valid JSON" "$work/broken.log" ||
  { cat "$work/broken.log"; fail "the installed game did not name its own trucks.json"; }

echo "== cmake --install to another prefix"
DESTDIR=$work/dest "$cmake" --install "$build" --prefix /opt/roadhaul >"$work/install.log" 2>&1 ||
  { cat "$work/install.log"; fail "cmake --install failed"; }
expect_files "$work/dest" /opt/roadhaul
echo "install test passed"
