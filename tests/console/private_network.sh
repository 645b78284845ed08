#!/usr/bin/env bash
# Runs a command in a network namespace of its own with only loopback up, so that the server's
# address is 127.0.0.1 and nothing leaves the machine. Exit 77 (skipped) where that is refused.
set -euo pipefail
if ! unshare -n true 2>/dev/null; then
    echo "no network namespace allowed here: skipped" >&2
    exit 77
fi
exec unshare -n sh -c 'ip link set lo up && exec "$@"' sh "$@"
