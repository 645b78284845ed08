#!/usr/bin/env bash
# Makes the Debian package from the build and checks its dependencies and its files.
set -euo pipefail
build=$1
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
fail() {
    echo "FAIL: $*" >&2
    exit 1
}

(cd "$build" && cpack -G DEB -B "$out" >"$out/cpack.log" 2>&1) || fail "cpack: $(cat "$out/cpack.log")"
deb=$(find "$out" -maxdepth 1 -name 'tavrik-server_*.deb')
[ -n "$deb" ] || fail "no package in $out"

dpkg-deb -I "$deb"
depends=$(dpkg-deb -f "$deb" Depends)
for package in libqt6core6 libqt6gui6 libqt6network6 libqt6widgets6 fonts-ipafont-gothic; do
    grep -Eq "(^|, )$package( |,|$)" <<<"$depends" || fail "Depends lacks $package: $depends"
done
[ "$(dpkg-deb -f "$deb" Package)" = tavrik-server ] || fail "wrong package name"

contents=$(dpkg-deb -c "$deb")
for path in ./usr/bin/tavrik-server ./usr/share/applications/tavrik-server.desktop \
    ./usr/share/icons/hicolor/16x16/apps/tavrik-server.png \
    ./usr/share/icons/hicolor/32x32/apps/tavrik-server.png \
    ./usr/share/icons/hicolor/48x48/apps/tavrik-server.png \
    ./usr/share/icons/hicolor/scalable/apps/tavrik-server.svg \
    ./usr/bin/tavrik-client ./usr/share/man/man1/tavrik-client.1; do
    grep -q " $path\$" <<<"$contents" || fail "the package lacks $path"
done
echo "built $(basename "$deb")"
