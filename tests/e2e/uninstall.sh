#!/usr/bin/env bash
# The uninstaller asks the package manager to remove exactly the product's
# package, ignores its arguments and ends with 0 whatever the removal did.
set -uo pipefail
: "${TARVIK:?}"
uninstall="$(dirname "$TARVIK")/../uninstall/tarvik-uninstall"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
for tool in dpkg pkexec; do
  printf '#!/bin/sh\necho "%s $*" >> "%s/calls"\nexit 3\n' "$tool" "$work" >"$work/$tool"
  chmod +x "$work/$tool"
done
PATH="$work:$PATH" "$uninstall" --force "; rm -rf /" >"$work/out" 2>&1
status=$?
[ "$status" = 0 ] || { echo "FAIL status $status"; exit 1; }
[ ! -s "$work/out" ] || { echo "FAIL printed:"; cat "$work/out"; exit 1; }
if [ "$(id -u)" = 0 ]; then expected="dpkg --remove tarvik-configurator"; else expected="pkexec dpkg --remove tarvik-configurator"; fi
[ "$(cat "$work/calls")" = "$expected" ] || { echo "FAIL calls:"; cat "$work/calls"; exit 1; }
# No package manager at all: still 0.
PATH="/nonexistent" "$uninstall" || { echo "FAIL without a package manager"; exit 1; }
echo ok
