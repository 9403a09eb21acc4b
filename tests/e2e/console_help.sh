#!/usr/bin/env bash
# The console tool as a user runs it: help, language, stored defaults, option
# checks and exit statuses; the settings file is never written by it.
set -uo pipefail
: "${TARVIK:?path of the tarvik program}"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
export XDG_CONFIG_HOME="$work/config"
export LANG=C.UTF-8 LC_ALL=C.UTF-8
unset DISPLAY WAYLAND_DISPLAY QT_QPA_PLATFORM
settings_dir="$XDG_CONFIG_HOME/RAVLEN/Конфигуратор Tarvik"
failures=0

# How check starts the program; run_bounded gives it a modest address space.
run_tarvik() { "$TARVIK" "$@"; }
run_bounded() { (ulimit -v "$address_space_kb" && exec "$TARVIK" "$@"); }
launch=run_tarvik

check() {  # check NAME EXPECTED_STATUS PATTERN -- ARGS...
  local name="$1" expected="$2" pattern="$3"
  shift 4
  local out status
  out="$("$launch" "$@" 2>&1)"
  status=$?
  if [ "$status" != "$expected" ]; then
    echo "FAIL $name: status $status, expected $expected"; echo "$out" | head -20; failures=$((failures + 1)); return
  fi
  if ! grep -qF -- "$pattern" <<<"$out"; then
    echo "FAIL $name: no '$pattern' in:"; echo "$out" | head -40; failures=$((failures + 1)); return
  fi
  echo "ok   $name"
}

check "russian help" 0 "Допустимые параметры:" -- --help
check "example line" 0 "tarvik -a synch -A 16 -m 1 -p ttyUSB0 -b 115200 -f /tmp/tarvik --filter 0" -- --help
check "english help" 0 "Allowed options:" -- --help --language English
check "unknown language" 0 "Допустимые параметры:" -- --help --language Klingon
check "parse failure" 2 "Допустимые параметры:" -- --bogus
check "other action" 2 "Допустимые параметры:" -- -a copy
check "repeated option" 2 "Допустимые параметры:" -- -a synch -a synch
check "bad type" 2 "Допустимые параметры:" -- -a synch -A many
check "connection type" 2 "Неверный способ подключения" -- -a synch -m 3 -A 0
check "server address" 2 "Адрес сервера: имя узла или IP-адрес" -- -a synch -m 2 -p ttyUSB0
check "baud" 2 "Ошибка задания скорости обмена" -- -a synch -m 1 -b 1000
check "address" 2 "Неверный адрес устройства. Он должен быть в пределах от 1 до 247" -- -a synch -A 248
check "negative address" 2 "Допустимые параметры:" -- -a synch -A -4294967280
touch "$work/blocker"
check "folder" 1 "Ошибка создания директории: '$work/blocker/sub'" -- -a synch -f "$work/blocker/sub"
check "filter" 2 "Неверный тип фильтра файлов" -- -a synch -f "$work/new/folder" --filter 3
[ -d "$work/new/folder" ] && echo "ok   folder created with its parents" || { echo "FAIL folder not created"; failures=$((failures + 1)); }
# A build with the window refuses to start it without a display.
[ "${TARVIK_GUI:-0}" = 1 ] && check "no display" 1 "no display" --

# Stored settings are the defaults of the options and choose the language.
mkdir -p "$settings_dir"
printf '<config><language>English</language><com_port>ttyUSB3</com_port></config>' >"$settings_dir/settings.cfg"
before="$(sha256sum "$settings_dir/settings.cfg")"
check "stored port" 0 "-p [ --port ] arg (=ttyUSB3)" -- --help
check "stored language" 2 "Allowed options:" -- --nothing
check "stored language overridden" 0 "Допустимые параметры:" -- --help -l ""
check "english check" 1 "Checking parameters" -- -a synch -f "$work/new" -m 1 -b 9600 -p ttyUSB9 -A 5
after="$(sha256sum "$settings_dir/settings.cfg")"
[ "$before" = "$after" ] && echo "ok   console run leaves settings.cfg alone" || {
  echo "FAIL settings.cfg changed"; failures=$((failures + 1)); }

# A broken settings file: defaults, no crash.
head -c 4096 /dev/urandom >"$settings_dir/settings.cfg"
check "broken settings" 0 "-p [ --port ] arg (=ttyUSB0)" -- --help

# Settings files are bounded in size. One far over the limit is ignored as a
# broken one is; one just under it in its costliest shapes (a very long value,
# a great many elements) is read. Both within an address space a fraction of
# what the far larger file would take were it read. (Sanitizer builds reserve
# far more address space than they use: there the bound is not applied.)
address_space_kb=250000
ldd "$TARVIK" 2>/dev/null | grep -Eq 'lib(a|t)san' || launch=run_bounded
limit=$((1024 * 1024))  # the settings and language file size limit
{ printf '<config><com_port>'; head -c $((60 * 1024 * 1024)) /dev/zero | tr '\0' p; printf '</com_port></config>'; } \
  >"$settings_dir/settings.cfg"
check "settings far over the limit" 0 "-p [ --port ] arg (=ttyUSB0)" -- --help
{ printf '<config><com_port>'; head -c $((limit - 100)) /dev/zero | tr '\0' p; printf '</com_port></config>'; } \
  >"$settings_dir/settings.cfg"
check "long value under the limit" 0 "-p [ --port ] arg (=pppppppppp" -- --help
{ printf '<config><com_port>ttyUSB5</com_port>'; head -c $(((limit - 100) / 4)) /dev/zero | sed 's/\x0/<a\/>/g'
  printf '</config>'; } >"$settings_dir/settings.cfg"
[ "$(stat -c %s "$settings_dir/settings.cfg")" -le "$limit" ] || echo "FAIL the file under the limit is not"
check "many elements under the limit" 0 "-p [ --port ] arg (=ttyUSB5)" -- --help
launch=run_tarvik

exit $((failures > 0))
