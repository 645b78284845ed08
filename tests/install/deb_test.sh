#!/usr/bin/env bash
# Makes the two Debian packages from the build and checks their dependencies and their files.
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
client_deb=$(find "$out" -maxdepth 1 -name 'tavrik-client_*.deb')
[ -n "$deb" ] || fail "no server package in $out"
[ -n "$client_deb" ] || fail "no client package in $out"
[ "$(find "$out" -maxdepth 1 -name '*.deb' | wc -l)" = 2 ] || fail "more packages than the two"

dpkg-deb -I "$deb"
dpkg-deb -I "$client_deb"
# has_files DEB PATH…: the package holds each of the paths.
has_files() {
    local package=$1 contents
    shift
    contents=$(dpkg-deb -c "$package")
    for path in "$@"; do
        grep -q " $path\$" <<<"$contents" || fail "$(basename "$package") lacks $path"
    done
}
for package in "$deb" "$client_deb"; do
    name=$(dpkg-deb -f "$package" Package)
    depends=$(dpkg-deb -f "$package" Depends)
    for dependency in libqt6core6 libqt6gui6 libqt6network6 libqt6widgets6 libqt6dbus6 \
        fonts-ipafont-gothic; do
        grep -Eq "(^|, )$dependency( |,|$)" <<<"$depends" ||
            fail "$name: Depends lacks $dependency: $depends"
    done
    has_files "$package" ./usr/share/doc/$name/copyright ./usr/share/doc/$name/changelog.gz
    # A contact that mail can reach, the Wayland platform recommended.
    grep -Eq '^[^<>]+ <[^@<> ]+@[^@<> ]+\.[a-z]+>$' <<<"$(dpkg-deb -f "$package" Maintainer)" ||
        fail "$name: Maintainer is not a name with an address"
    grep -Eq '(^|, )qt6-wayland( |,|$)' <<<"$(dpkg-deb -f "$package" Recommends)" ||
        fail "$name: qt6-wayland is not recommended"
    # Typing Japanese needs an input method's Qt 6 front end.
    grep -Eq '(^|, )fcitx5-frontend-qt6( |,|$)' <<<"$(dpkg-deb -f "$package" Suggests)" ||
        fail "$name: fcitx5-frontend-qt6 is not suggested"
done
[ "$(dpkg-deb -f "$deb" Package)" = tavrik-server ] || fail "wrong server package name"
[ "$(dpkg-deb -f "$client_deb" Package)" = tavrik-client ] || fail "wrong client package name"

has_files "$deb" ./usr/bin/tavrik-server ./usr/share/applications/tavrik-server.desktop \
    ./usr/share/icons/hicolor/16x16/apps/tavrik-server.png \
    ./usr/share/icons/hicolor/32x32/apps/tavrik-server.png \
    ./usr/share/icons/hicolor/48x48/apps/tavrik-server.png \
    ./usr/share/icons/hicolor/scalable/apps/tavrik-server.svg \
    ./usr/lib/systemd/system/tavrik-server.service ./etc/default/tavrik-server \
    ./usr/share/man/man1/tavrik-server.1.gz ./usr/share/man/ja/man1/tavrik-server.1.gz \
    ./usr/share/metainfo/net.tavrik.tavrik_server.metainfo.xml
has_files "$client_deb" ./usr/bin/tavrik-client ./usr/bin/tavrik-chat \
    ./usr/share/man/man1/tavrik-client.1.gz ./usr/share/man/man1/tavrik-chat.1.gz \
    ./usr/share/man/ja/man1/tavrik-client.1.gz ./usr/share/man/ja/man1/tavrik-chat.1.gz \
    ./usr/share/applications/tavrik-chat.desktop \
    ./usr/share/icons/hicolor/16x16/apps/tavrik-chat.png \
    ./usr/share/icons/hicolor/32x32/apps/tavrik-chat.png \
    ./usr/share/icons/hicolor/48x48/apps/tavrik-chat.png \
    ./usr/share/icons/hicolor/scalable/apps/tavrik-chat.svg \
    ./usr/share/metainfo/net.tavrik.tavrik_chat.metainfo.xml
# A desktop user installs the client without the server, and the server carries no client.
! dpkg-deb -c "$deb" | grep -q 'tavrik-client\|tavrik-chat' || fail "the server package holds a client"
! grep -q tavrik-server <<<"$(dpkg-deb -f "$client_deb" Depends)" ||
    fail "the client package needs the server"

mkdir "$out/control" "$out/client-control"
dpkg-deb -e "$deb" "$out/control"
dpkg-deb -e "$client_deb" "$out/client-control"
grep -qx /etc/default/tavrik-server "$out/control/conffiles" || fail "settings not a conffile"
# The unit's maintainer scripts, run under systemd by the container test; nothing before unpacking,
# and nothing at all in the client package.
for script in postinst prerm postrm; do
    [ -x "$out/control/$script" ] || fail "the package has no executable $script"
    sh -n "$out/control/$script" || fail "$script is no shell script"
done
for script in postinst preinst prerm postrm; do
    [ ! -e "$out/client-control/$script" ] || fail "the client package has a $script"
done
[ ! -e "$out/control/preinst" ] || fail "the package has a preinst"

# Hardening of the programs: PIE, full RELRO, the stack protector; fortified calls where the
# build is optimised (they need optimisation).
mkdir "$out/tree"
dpkg-deb -x "$deb" "$out/tree"
dpkg-deb -x "$client_deb" "$out/tree"
# The package's unit runs the package's program with the package's settings.
grep -qx 'ExecStart=/usr/bin/tavrik-server --serve .*' "$out/tree/usr/lib/systemd/system/tavrik-server.service" ||
    fail "the package's unit does not start /usr/bin/tavrik-server"
grep -qx 'EnvironmentFile=/etc/default/tavrik-server' "$out/tree/usr/lib/systemd/system/tavrik-server.service" ||
    fail "the package's unit does not read /etc/default/tavrik-server"
build_type=$(sed -n 's/^CMAKE_BUILD_TYPE:STRING=//p' "$build/CMakeCache.txt")
for program in "$out"/tree/usr/bin/*; do
    readelf -h "$program" | grep -q 'Type: *DYN' || fail "$program is not PIE"
    readelf -lW "$program" | grep -q GNU_RELRO || fail "$program: no RELRO"
    readelf -d "$program" | grep -Eq 'FLAGS.*(BIND_NOW|NOW)' || fail "$program: no BIND_NOW"
    symbols=$(nm -D "$program")
    grep -q __stack_chk_fail <<<"$symbols" || fail "$program: no stack protector"
    # The clients call nothing that fortifying replaces (their reads take constant sizes, checked
    # at build time, and they print with fputs): lintian's info, not a fault.
    case $build_type:$(basename "$program") in
    Release:tavrik-client | RelWithDebInfo:tavrik-client | MinSizeRel:tavrik-client) ;;
    Release:tavrik-chat | RelWithDebInfo:tavrik-chat | MinSizeRel:tavrik-chat) ;;
    Release:* | RelWithDebInfo:* | MinSizeRel:*)
        grep -q '_chk@' <<<"$symbols" || fail "$program: no fortified calls in a $build_type build"
        ;;
    esac
done
case $build_type in
Release | RelWithDebInfo | MinSizeRel) ;;
*) echo "fortified calls not checked: a $build_type build is not optimised" ;;
esac

# Lintian: no error and no warning (overrides only with their reason, none needed so far).
if command -v lintian >/dev/null; then
    for package in "$deb" "$client_deb"; do
        lintian --fail-on error,warning --display-info "$package" >"$out/lintian.log" 2>&1 ||
            fail "lintian: $(cat "$out/lintian.log")"
        cat "$out/lintian.log"
    done
else
    echo "lintian is missing: not checked (scripts/setup installs it)"
fi
echo "built $(basename "$deb") and $(basename "$client_deb")"
