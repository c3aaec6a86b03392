#!/usr/bin/env bash
# Runs a command with no network but the loopback, to show it needs none:
# in a network namespace of its own (unshare -n) whose only interface is
# the loopback, brought up so that local sockets work.
#
#   bash tools/offline.sh COMMAND [ARGUMENT...]
#
# Where the machine allows no namespace (unshare refused, or no ip
# command), the command runs as it is, after a note saying so.
set -u
if command -v unshare > /dev/null && command -v ip > /dev/null && unshare -n true 2> /dev/null; then
  exec unshare -n bash -c 'ip link set lo up && exec "$@"' offline "$@"
fi
echo "offline.sh: no network namespace here; running with the network as it is" >&2
exec "$@"
