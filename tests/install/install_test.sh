#!/usr/bin/env bash
# Installs the build into a temporary prefix: the program, its desktop entry (valid, and starting
# the program in the user's data folder) and its icons must be there, and the installed program
# must work in the data folder that the desktop entry asks for.
set -euo pipefail
build=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() {
    echo "FAIL: $*" >&2
    exit 1
}

prefix=$work/prefix
cmake --install "$build" --prefix "$prefix" >/dev/null

program=$prefix/bin/tavrik-server
[ -x "$program" ] || fail "no program at $program"

# check_entry NAME: a valid desktop entry NAME.desktop and the icon it names, in every size.
check_entry() {
    local desktop=$prefix/share/applications/$1.desktop icon png svg
    [ -f "$desktop" ] || fail "no desktop entry at $desktop"
    desktop-file-validate "$desktop" || fail "desktop-file-validate refuses $desktop"
    grep -q '^Name\[ja\]=' "$desktop" && grep -q '^Comment\[ja\]=' "$desktop" ||
        fail "$desktop has no Japanese name and comment"
    icon=$(sed -n 's/^Icon=//p' "$desktop")
    for size in 16 32 48; do
        png=$prefix/share/icons/hicolor/${size}x${size}/apps/$icon.png
        [ -f "$png" ] || fail "no $size px icon at $png"
        file "$png" | grep -q "PNG image data, $size x $size," || fail "$png is not $size x $size"
    done
    svg=$prefix/share/icons/hicolor/scalable/apps/$icon.svg
    grep -q '<svg' "$svg" || fail "no scalable icon at $svg"
}
check_entry tavrik-server
check_entry tavrik-chat
desktop=$prefix/share/applications/tavrik-server.desktop
grep -qx 'Exec=tavrik-server --data-home' "$desktop" || fail "the entry does not use --data-home"
grep -qx 'Name=Tavrik Chat' "$prefix/share/applications/tavrik-chat.desktop" ||
    fail "the client's entry is not named Tavrik Chat"
[ "$(sed -n 's/^Icon=//p' "$prefix/share/applications/tavrik-chat.desktop")" != \
    "$(sed -n 's/^Icon=//p' "$desktop")" ] || fail "the client shows the server's icon"

# The data folder is created when missing and holds every file the program writes; the console
# front end, whose input ends at once, writes the run counter and the run log and nothing else.
data_home=$work/data
mkdir "$work/elsewhere"
(cd "$work/elsewhere" && XDG_DATA_HOME=$data_home "$program" --data-home --console \
    </dev/null >"$work/output") || fail "the installed program failed: $(cat "$work/output")"
[ -f "$data_home/tavrik-server/Log.ZQV" ] || fail "no run counter in $data_home/tavrik-server"
[ -f "$data_home/tavrik-server/Log1.Log" ] || fail "no run log in $data_home/tavrik-server"
[ -z "$(ls -A "$work/elsewhere")" ] || fail "files written outside the data folder"

# The manual pages, English and Japanese, render without a warning; the AppStream metadata
# validates.
for page in "$prefix"/share/man/{,ja/}man1/tavrik-{server,client,chat}.1.gz; do
    [ -f "$page" ] || fail "no manual page at $page"
    warnings=$(LC_ALL=C.UTF-8 MANROFFSEQ='' MANWIDTH=80 man --warnings -E UTF-8 -l -Tutf8 -Z "$page" 2>&1 >/dev/null) ||
        fail "man can not render $page: $warnings"
    [ -z "$warnings" ] || fail "the manual page $page has warnings: $warnings"
done
# `man -L ja` finds the Japanese pages, and the English ones stay the default.
for name in tavrik-server tavrik-client tavrik-chat; do
    [ "$(MANPATH=$prefix/share/man man -L ja -w "$name")" = "$prefix/share/man/ja/man1/$name.1.gz" ] ||
        fail "man -L ja does not find the Japanese page of $name"
    [ "$(MANPATH=$prefix/share/man LANGUAGE= LC_ALL=C.UTF-8 man -w "$name")" = "$prefix/share/man/man1/$name.1.gz" ] ||
        fail "man does not find the English page of $name"
done
for id in tavrik_server:tavrik-server tavrik_chat:tavrik-chat; do
    metainfo=$prefix/share/metainfo/net.tavrik.${id%%:*}.metainfo.xml
    appstreamcli validate --no-net "$metainfo" >"$work/appstream.log" 2>&1 ||
        fail "appstreamcli refuses $metainfo: $(cat "$work/appstream.log")"
    grep -q "<launchable type=\"desktop-id\">${id#*:}.desktop</launchable>" "$metainfo" ||
        fail "the metainfo $metainfo does not launch its desktop entry"
    grep -q '<name xml:lang="ja">' "$metainfo" && grep -q '<summary xml:lang="ja">' "$metainfo" ||
        fail "the metainfo $metainfo has no Japanese name and summary"
done

# The unit and its settings file, made for this prefix: it starts the program installed here
# with the settings installed here; systemd-analyze checks it as installed, with the manual page
# its Documentation names.
unit=$prefix/lib/systemd/system/tavrik-server.service
[ -f "$unit" ] || fail "no unit at $unit"
settings=$prefix/etc/default/tavrik-server
[ -f "$settings" ] || fail "no settings at $prefix/etc/default"
grep -qx "ExecStart=$program --serve .*" "$unit" || fail "the unit does not start $program"
grep -qx "EnvironmentFile=$settings" "$unit" || fail "the unit does not read $settings"
grep -qx "Environment=TAVRIK_SETTINGS=$settings" "$unit" || fail "the unit does not name $settings"
if command -v systemd-analyze >/dev/null; then
    verified=$(MANPATH=$prefix/share/man systemd-analyze verify "$unit" 2>&1) ||
        fail "systemd-analyze verify: $verified"
    [ -z "$verified" ] || fail "systemd-analyze verify: $verified"
else
    echo "systemd-analyze is missing: the unit is not verified (scripts/setup installs it)"
fi

# The clients answer --help.
client=$prefix/bin/tavrik-client
"$client" --help | grep -q '^Usage: tavrik-client --server' || fail "$client gives no usage"
chat=$prefix/bin/tavrik-chat
QT_QPA_PLATFORM=offscreen "$chat" --help 2>/dev/null | grep -q '^Usage: tavrik-chat \[--server' ||
    fail "$chat gives no usage"
echo "installed and started from $prefix"
