#!/usr/bin/env bash
# Installs the build into a temporary prefix: the client and its manual page must be there, the
# page must read without warnings, and the installed client must answer --help.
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

client=$prefix/bin/tavrik-client
[ -x "$client" ] || fail "no client at $client"
"$client" --help >"$work/help" || fail "--help failed"
grep -q '^Usage: tavrik-client --server' "$work/help" || fail "--help gives no usage"

page=$prefix/share/man/man1/tavrik-client.1
[ -f "$page" ] || fail "no manual page at $page"
warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$page" 2>&1 >/dev/null)
[ -z "$warnings" ] || fail "the manual page has warnings: $warnings"
echo "client installed in $prefix"
