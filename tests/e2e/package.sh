#!/usr/bin/env bash
# The Debian packages of this build as an administrator meets them: cpack
# makes them, their control fields and contents are checked, the real package
# manager installs them into a scratch root (dependencies checked against the
# packages this machine has), the installed programs run from there, and
# tarvik-uninstall removes the configurator through the package manager again.
# Not root: the package manager runs under fakeroot.
source "$(dirname "$0")/simulated_logger.bash"
build="$(cd "$(dirname "$TARVIK")/../.." && pwd)"
export HOME="$work/home"
mkdir -p "$HOME"

field() { dpkg-deb -f "$1" "$2"; }
# Package names of a Depends field, without versions and alternatives' bars.
names() { tr ',|' '\n\n' <<<"$1" | sed 's/(.*//; s/:.*//; s/ //g' | grep -v '^$'; }

# --- The packages --------------------------------------------------------
(cd "$work" && cpack -G DEB --config "$build/CPackConfig.cmake" -B "$work/out") >"$work/cpack.log" 2>&1 ||
  { cat "$work/cpack.log"; echo "FAIL cpack"; exit 1; }
arch="$(dpkg --print-architecture)"
main=("$work"/out/tarvik-configurator_*_"$arch".deb)
sim=("$work"/out/tarvik-sim_*_"$arch".deb)
[ -f "${main[0]}" ] && [ -f "${sim[0]}" ] || { ls "$work/out"; echo "FAIL packages missing"; exit 1; }
main="${main[0]}" sim="${sim[0]}"

[ "$(field "$main" Package)" = tarvik-configurator ] || fail "main package name"
[ "$(field "$sim" Package)" = tarvik-sim ] || fail "simulator package name"
[ "$(field "$main" Architecture)" = "$arch" ] || fail "architecture $(field "$main" Architecture)"
[ "$(field "$main" Version)" = "$(field "$sim" Version)" ] || fail "versions differ"

# Exactly these files, the simulated logger only in its own package.
expected_main="./usr/bin/tarvik
./usr/bin/tarvik-uninstall
./usr/share/applications/tarvik.desktop
./usr/share/icons/hicolor/scalable/apps/tarvik.svg
$(cd "$TARVIK_SOURCE_DIR/resources" && find Localization help -type f | sed 's|^|./usr/share/tarvik/|')"
listed() { dpkg-deb -c "$1" | grep -v '^d' | awk '{print $6}' | sort; }
[ "$(listed "$main")" = "$(sort <<<"$expected_main")" ] || fail "main package holds: $(listed "$main" | tr '\n' ' ')"
[ "$(listed "$sim")" = "./usr/bin/tarvik-sim" ] || fail "simulator package holds: $(listed "$sim" | tr '\n' ' ')"

# Every shared library a program was linked with comes from a package its
# package depends on; the window's display plugins are declared too.
mkdir -p "$work/x/main" "$work/x/sim"
dpkg-deb -x "$main" "$work/x/main"
dpkg-deb -x "$sim" "$work/x/sim"
check_libraries() {  # deb, program
  local deps so path owner
  deps="$(names "$(field "$1" Depends)")"
  for so in $(readelf -d "$2" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p'); do
    path="$(ldd "$2" | awk -v so="$so" '$1 == so {print $3}')"
    owner="$(dpkg -S "$path" 2>/dev/null || dpkg -S "$(readlink -f "$path")" 2>/dev/null)"
    owner="${owner%%:*}"
    [ -n "$owner" ] || { fail "$so of $(basename "$2"): no package owns $path"; continue; }
    grep -qx "$owner" <<<"$deps" || fail "$(basename "$2") needs $so of $owner; Depends: $(field "$1" Depends)"
  done
}
for program in tarvik tarvik-uninstall; do check_libraries "$main" "$work/x/main/usr/bin/$program"; done
check_libraries "$sim" "$work/x/sim/usr/bin/tarvik-sim"
if [ -n "${TARVIK_GUI:-}" ]; then
  names "$(field "$main" Depends)" | grep -qx qt6-qpa-plugins || fail "no qt6-qpa-plugins in $(field "$main" Depends)"
fi
names "$(field "$sim" Depends)" | grep -q qt6 && fail "the simulator depends on Qt: $(field "$sim" Depends)"

# The desktop entry starts the installed program with the installed icon.
desktop="$work/x/main/usr/share/applications/tarvik.desktop"
exec_cmd="$(sed -n 's/^Exec=\([^ ]*\).*/\1/p' "$desktop")"
icon="$(sed -n 's/^Icon=//p' "$desktop")"
[ -x "$work/x/main/usr/bin/$exec_cmd" ] || fail "desktop entry runs '$exec_cmd'"
[ -f "$work/x/main/usr/share/icons/hicolor/scalable/apps/$icon.svg" ] || fail "desktop entry's icon '$icon'"

# --- Installed by the package manager ------------------------------------
root="$work/root"
admin="$root/var/lib/dpkg"
mkdir -p "$admin/info" "$admin/updates" "$admin/triggers"
# The machine's own package list stands in for the rest of the system, so
# that the package manager checks the dependencies against it.
awk -v RS= -v ORS='\n\n' '!/^Package: tarvik-(configurator|sim)\n/' /var/lib/dpkg/status >"$admin/status"
: >"$admin/available"
dpkg_real="$(command -v dpkg)"
fake=()
[ "$(id -u)" = 0 ] || fake=(fakeroot)
# The package manager on the scratch root; any dpkg command the programs run
# lands there too.
mkdir -p "$work/bin"
printf '#!/bin/sh\nexec %s --root=%s --log=%s --force-not-root "$@"\n' "$dpkg_real" "$root" "$work/dpkg.log" >"$work/bin/dpkg"
printf '#!/bin/sh\nexec %s --admindir=%s "$@"\n' "$(command -v dpkg-query)" "$admin" >"$work/bin/dpkg-query"
chmod +x "$work/bin/dpkg" "$work/bin/dpkg-query"
as_admin() { PATH="$work/bin:$PATH:/usr/sbin:/sbin" "${fake[@]}" "$@"; }
status_of() { dpkg-query --admindir="$admin" -W -f='${Status}' "$1" 2>/dev/null; }

as_admin dpkg --install "$main" "$sim" >"$work/install.log" 2>&1 || { cat "$work/install.log"; fail "install"; }
for p in tarvik-configurator tarvik-sim; do
  [ "$(status_of $p)" = "install ok installed" ] || fail "$p after install: $(status_of $p)"
done

# --- The installed programs ----------------------------------------------
installed="$root/usr/bin"
out="$("$installed/tarvik" --help 2>&1)"; status=$?
[ "$status" = 0 ] || fail "installed tarvik --help status $status"
grep -qF "Допустимые параметры:" <<<"$out" && grep -qF "tarvik -a synch -A 16 -m 1 -p ttyUSB0" <<<"$out" ||
  fail "installed tarvik --help printed: $out"
# The language files are found in the installed tree.
out="$("$installed/tarvik" --help --language English 2>&1)"
grep -qF "Allowed options:" <<<"$out" || fail "installed tarvik found no English language file: $out"

# The installed simulated logger serves a card to the installed configurator.
card="$work/card"
mkdir -p "$card/2026"
head -c 3000 /dev/urandom >"$card/2026/2026_12_14.csv"
TARVIK_SIM="$installed/tarvik-sim"
start_sim --card "$card" --baud 115200 --address 16
out="$("$installed/tarvik" -a synch -m 1 -p "$work/port" -b 115200 -A 16 -f "$work/local" 2>&1)"; status=$?
[ "$status" = 0 ] || fail "synchronization status $status: $out"
cmp -s "$card/2026/2026_12_14.csv" "$work/local/2026/2026_12_14.csv" || fail "synchronized file differs"
kill "$sim_pid" 2>/dev/null; wait "$sim_pid" 2>/dev/null; sim_pid=""

# --- Removed by tarvik-uninstall -----------------------------------------
cp "$installed/tarvik-uninstall" "$work/tarvik-uninstall"  # it removes itself
as_admin "$installed/tarvik-uninstall" >"$work/uninstall.log" 2>&1; status=$?
[ "$status" = 0 ] || fail "tarvik-uninstall status $status"
[ "$(status_of tarvik-configurator)" != "install ok installed" ] || fail "still installed: $(cat "$work/uninstall.log")"
for f in $expected_main; do [ ! -e "$root/${f#./}" ] || fail "left behind: ${f#./}"; done
[ ! -e "$root/usr/share/tarvik" ] || fail "left behind: usr/share/tarvik"
[ -x "$installed/tarvik-sim" ] && [ "$(status_of tarvik-sim)" = "install ok installed" ] ||
  fail "the simulator's package went with the configurator"

# Again, with nothing left to remove: no removal, nothing printed.
as_admin "$work/tarvik-uninstall" >"$work/again.log" 2>&1; status=$?
[ "$status" = 0 ] && [ ! -s "$work/again.log" ] || fail "second tarvik-uninstall: status $status, $(cat "$work/again.log")"

as_admin dpkg --purge tarvik-sim >>"$work/uninstall.log" 2>&1 || fail "purge of tarvik-sim"
left="$(cd "$root" && find . -path ./var -prune -o -type f -print)"
[ -z "$left" ] || fail "files left in the scratch root: $left"
finish
