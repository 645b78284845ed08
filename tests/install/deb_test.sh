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
    ./usr/bin/tavrik-client ./usr/share/man/man1/tavrik-client.1.gz; do
    grep -q " $path\$" <<<"$contents" || fail "the package lacks $path"
done
for path in ./usr/lib/systemd/system/tavrik-server.service ./etc/default/tavrik-server \
    ./usr/share/man/man1/tavrik-server.1.gz ./usr/share/metainfo/net.tavrik.tavrik_server.metainfo.xml \
    ./usr/share/doc/tavrik-server/copyright ./usr/share/doc/tavrik-server/changelog.gz; do
    grep -q " $path\$" <<<"$contents" || fail "the package lacks $path"
done

# A contact that mail can reach, the Wayland platform recommended, the settings kept on upgrade.
grep -Eq '^[^<>]+ <[^@<> ]+@[^@<> ]+\.[a-z]+>$' <<<"$(dpkg-deb -f "$deb" Maintainer)" ||
    fail "Maintainer is not a name with an address: $(dpkg-deb -f "$deb" Maintainer)"
grep -Eq '(^|, )qt6-wayland( |,|$)' <<<"$(dpkg-deb -f "$deb" Recommends)" ||
    fail "qt6-wayland is not recommended"
mkdir "$out/control"
dpkg-deb -e "$deb" "$out/control"
grep -qx /etc/default/tavrik-server "$out/control/conffiles" || fail "settings not a conffile"
# The unit's maintainer scripts, run under systemd by the container test; nothing before unpacking.
for script in postinst prerm postrm; do
    [ -x "$out/control/$script" ] || fail "the package has no executable $script"
    sh -n "$out/control/$script" || fail "$script is no shell script"
done
[ ! -e "$out/control/preinst" ] || fail "the package has a preinst"

# Hardening of the program: PIE, full RELRO, the stack protector; fortified calls where the
# build is optimised (they need optimisation).
mkdir "$out/tree"
dpkg-deb -x "$deb" "$out/tree"
program=$out/tree/usr/bin/tavrik-server
readelf -h "$program" | grep -q 'Type: *DYN' || fail "the program is not PIE"
readelf -lW "$program" | grep -q GNU_RELRO || fail "no RELRO"
readelf -d "$program" | grep -Eq 'FLAGS.*(BIND_NOW|NOW)' || fail "no BIND_NOW"
symbols=$(nm -D "$program")
grep -q __stack_chk_fail <<<"$symbols" || fail "no stack protector"
build_type=$(sed -n 's/^CMAKE_BUILD_TYPE:STRING=//p' "$build/CMakeCache.txt")
case $build_type in
Release | RelWithDebInfo | MinSizeRel)
    grep -q '_chk@' <<<"$symbols" || fail "no fortified calls in a $build_type build"
    ;;
*) echo "fortified calls not checked: a $build_type build is not optimised" ;;
esac

# Lintian: no error and no warning (overrides only with their reason, none needed so far).
if command -v lintian >/dev/null; then
    lintian --fail-on error,warning --display-info "$deb" >"$out/lintian.log" 2>&1 ||
        fail "lintian: $(cat "$out/lintian.log")"
    cat "$out/lintian.log"
else
    echo "lintian is missing: not checked (scripts/setup installs it)"
fi
echo "built $(basename "$deb")"
