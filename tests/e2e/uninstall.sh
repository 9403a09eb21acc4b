#!/usr/bin/env bash
# The uninstaller asks the package manager to remove exactly the product's
# package, ignores its arguments and ends with 0 whatever the removal did.
# A package the package manager knows as absent is left alone: no removal,
# no password asked, nothing printed. (tests/e2e/package.sh runs it against
# the real package manager.)
set -uo pipefail
: "${TARVIK:?}"
uninstall="$(dirname "$TARVIK")/../uninstall/tarvik-uninstall"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL $*"; failures=$((failures + 1)); }
if [ "$(id -u)" = 0 ]; then removal="dpkg --remove tarvik-configurator"; else removal="pkexec dpkg --remove tarvik-configurator"; fi

# Stand-ins that record their calls: the removal fails (3) and changes nothing.
for tool in dpkg pkexec; do
  printf '#!/bin/sh\necho "%s $*" >> "%s/calls"\nexit 3\n' "$tool" "$work" >"$work/$tool"
  chmod +x "$work/$tool"
done

# What the package manager answers about the package | exit status of the
# query | the calls expected.
while IFS='|' read -r answer query_status expected; do
  printf '#!/bin/sh\necho "dpkg-query $*" >> "%s/calls"\nprintf "%s"\necho "a message" >&2\nexit %s\n' \
    "$work" "$answer" "$query_status" >"$work/dpkg-query"
  chmod +x "$work/dpkg-query"
  rm -f "$work/calls"
  PATH="$work:$PATH" "$uninstall" --force "; rm -rf /" >"$work/out" 2>&1
  status=$?
  query='dpkg-query --show --showformat=${Status} tarvik-configurator'
  want="$query${expected:+$'\n'$removal}"
  [ "$status" = 0 ] || fail "'$answer' ($query_status): status $status"
  [ ! -s "$work/out" ] || fail "'$answer' ($query_status) printed: $(cat "$work/out")"
  [ "$(cat "$work/calls")" = "$want" ] || fail "'$answer' ($query_status) calls: $(cat "$work/calls")"
done <<'CASES'
install ok installed|0|remove
install ok half-configured|0|remove
deinstall ok config-files|0|
unknown ok not-installed|0|
|1|
|2|remove
CASES

# No package manager at all: still 0.
PATH="/nonexistent" "$uninstall" || fail "without a package manager"
[ "$failures" = 0 ] && echo ok
exit $((failures > 0))
