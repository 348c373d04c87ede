#!/usr/bin/env bash
# unpacked_program_starts.sh <CPackConfig.cmake> <cpack>
# Packs the build, unpacks the archive into a fresh folder and starts the
# program from there offscreen, without PATH, LD_LIBRARY_PATH or a
# ChromeDriver. The program shows no console output of its own when all is
# well; with no ChromeDriver anywhere it writes the driver line as the window
# opens, which tells that it came up. Then it must have loaded every Qt
# library and its platform plugin from the unpacked folder.
set -euo pipefail
config=$1
cpack=$2
work=$(mktemp -d "${TMPDIR:-/tmp}/tavelune-package-test.XXXXXX")
pid=""
cleanup() {
  if [ -n "$pid" ]; then kill "$pid" 2>/dev/null || true; wait "$pid" 2>/dev/null || true; fi
  rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

"$cpack" --config "$config" -B "$work/out" >"$work/cpack.log" 2>&1 || { cat "$work/cpack.log" >&2; fail "cpack failed"; }
archive=$(ls "$work"/out/Tavelune-*.tar.gz)
mkdir "$work/unpacked" "$work/run"
tar -xzf "$archive" -C "$work/unpacked"
top="$work/unpacked/$(basename "$archive" .tar.gz)"
[ -d "$top" ] || fail "the archive has no top folder $(basename "$top")"

for file in bin/tavelune bin/qt.conf lib/libQt6Core.so.6 lib/libQt6Gui.so.6 lib/libQt6Widgets.so.6 \
            plugins/platforms/libqoffscreen.so plugins/platforms/libqxcb.so \
            licenses/Qt.txt licenses/nlohmann-json.txt licenses/cpp-httplib.txt \
            "はじめにお読みください.txt"; do
  [ -e "$top/$file" ] || fail "the package lacks $file"
done

# A fresh environment: nothing points at the build or the system's Qt.
env -i HOME="$work/run" PATH=/nonexistent LANG=C.UTF-8 QT_QPA_PLATFORM=offscreen \
  XDG_RUNTIME_DIR="$work/run" "$(command -v bash)" -c 'cd "$1" && exec "$2"' _ "$work/run" "$top/bin/tavelune" \
  >"$work/stdout" 2>"$work/stderr" &
pid=$!
for _ in $(seq 600); do
  grep -q "ChromeDriverが見つかりません" "$work/stderr" && break
  kill -0 "$pid" 2>/dev/null || { cat "$work/stderr" >&2; fail "the program ended on its own"; }
  sleep 0.1
done
grep -q "ChromeDriverが見つかりません" "$work/stderr" || { cat "$work/stderr" >&2; fail "no window within 60 s"; }
kill -0 "$pid" 2>/dev/null || fail "the program ended after opening its window"

maps=$(cat "/proc/$pid/maps")
qt_libraries=$(grep -o '/[^ ]*libQt6[^ /]*\.so[^ ]*' <<<"$maps" | sort -u)
[ -n "$qt_libraries" ] || fail "no Qt library loaded"
while read -r library; do
  case "$library" in
    "$top"/*) ;;
    *) fail "loaded $library from outside the package" ;;
  esac
done <<<"$qt_libraries"
grep -q "$top/plugins/platforms/libqoffscreen.so" <<<"$maps" || fail "the offscreen plugin did not come from the package"
echo "the unpacked program runs on its own Qt: $(wc -l <<<"$qt_libraries") libraries from $top/lib"
