#!/usr/bin/env bash
# windows_zip_test.sh <Tavelune-*-win64.zip> <artefact folder>
# The Windows zip as a user meets it: unpacked into a fresh folder, started
# through wine64 in a fresh wine prefix on Xvfb with a window manager, from a
# folder of its own, with nothing of the build on any path. The rehearsal
# build's UI dump (TAVELUNE_UI_DUMP=1: the window's title and control texts on
# stderr, whenever they change) tells what the window shows; the test presses
# its buttons through the X server, as a user would:
#   - the window comes up with its title and its Japanese labels, every
#     character drawable by an installed font (no empty boxes);
#   - クロス注文実行 with an empty code writes the code's NG line;
#   - a job with a code, an account file and no Chrome ends with the engine's
#     Chrome line, the window alive and ready for the next job;
#   - the window closes and the program ends with 0;
#   - every DLL of the zip is loaded from the zip's folder and none is
#     missing (wine's loader trace).
# Screenshots of the window go to the artefact folder.
set -euo pipefail
zip=$(realpath "$1")
artefacts=$(mkdir -p "$2" && realpath "$2")
wine=/usr/lib/wine/wine64
[ -x "$wine" ] || wine=$(command -v wine64)
wineserver=/usr/lib/wine/wineserver64
[ -x "$wineserver" ] || wineserver=$(command -v wineserver)

rm -f "$artefacts/windows-zip-failure.png"
work=$(mktemp -d "${TMPDIR:-/tmp}/tavelune-windows-zip-test.XXXXXX")
xvfb_pid="" wm_pid="" app_pid=""
export WINEPREFIX="$work/wine" WINEARCH=win64 WINEDLLOVERRIDES="mscoree,mshtml="
cleanup() {
  set +e
  [ -n "$app_pid" ] && kill "$app_pid" 2>/dev/null
  "$wineserver" -k >/dev/null 2>&1
  timeout 20 "$wineserver" -w >/dev/null 2>&1
  [ -n "$wm_pid" ] && kill "$wm_pid" 2>/dev/null
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
  wait 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
trap "exit 143" TERM INT
fail() {
  echo "FAIL: $*" >&2
  if [ -n "${DISPLAY:-}" ]; then import -display "$DISPLAY" -window root "$artefacts/windows-zip-failure.png" 2>/dev/null || true; fi
  if [ -f "$work/stderr" ]; then
    echo "--- the window's last dump:" >&2
    dump >&2
    echo "--- the program's other stderr lines (loader trace left out):" >&2
    tr -d '\r' <"$work/stderr" | sed '/^UIDUMP begin/,/^UIDUMP end/d' | grep -v ':loaddll:' | tail -30 >&2
  fi
  exit 1
}
# wait_for <seconds> <command...>: polls the condition every 0.2 s until it
# holds or the time is up.
wait_for() {
  local deadline=$((SECONDS + $1))
  shift
  until "$@"; do
    [ $SECONDS -lt $deadline ] || return 1
    if [ -n "$app_pid" ] && ! kill -0 "$app_pid" 2>/dev/null; then return 1; fi
    sleep 0.2
  done
}

# --- Unpacked into a fresh folder --------------------------------------------------
mkdir "$work/unpacked" "$work/run" "$work/home"
(cd "$work/unpacked" && cmake -E tar xf "$zip")
top="$work/unpacked/$(basename "$zip" .zip)"
[ -d "$top" ] || fail "the zip has no top folder $(basename "$top")"
for file in tavelune.exe qt.conf Qt6Core.dll Qt6Gui.dll Qt6Widgets.dll platforms/qwindows.dll \
            styles/qwindowsvistastyle.dll libstdc++-6.dll libgcc_s_seh-1.dll libwinpthread-1.dll \
            licenses/Qt.txt licenses/nlohmann-json.txt licenses/cpp-httplib.txt \
            licenses/GCC-runtime.txt licenses/MinGW-w64.txt "はじめにお読みください.txt"; do
  [ -f "$top/$file" ] || fail "the zip lacks $file"
done

# --- X server, window manager, wine prefix ---------------------------------------------
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display" >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
display_known() { [ -s "$work/display" ]; }
wait_for 30 display_known || fail "Xvfb did not start"
export DISPLAY=":$(head -n1 "$work/display")"
fluxbox >"$work/fluxbox.log" 2>&1 &
wm_pid=$!
wm_running() { xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; }
wait_for 30 wm_running || fail "fluxbox did not start"
WINEDEBUG=-all timeout 120 "$wine" wineboot --init >/dev/null 2>&1 || fail "wineboot did not set up the prefix"
WINEDEBUG=-all timeout 60 "$wineserver" -w || fail "the prefix's wineserver did not settle"

# --- The program, from a folder of its own -----------------------------------------------
# The account file is read from the working folder: any well-formed one lets a
# job go on to start Chrome, which this prefix does not have.
cat >"$work/run/smbc_info.json" <<'JSON'
{"Shiten_No": "000", "Kouza_no": "0000000", "PassWard": "test", "Tori_PassWard": "test"}
JSON
# The service hours follow the PC's clock (the nightly stop 02:00-05:00 and
# the weekday pauses): the program's local time is put at 08:xx, outside all
# of them, whatever the hour, so that the job goes on to start Chrome.
utc_hour=$((10#$(date -u +%H)))
offset=$(((8 - utc_hour + 24) % 24))
[ $offset -gt 12 ] && offset=$((offset - 24))
tz="TST$((-offset))"
(cd "$work/run" && exec env -i TZ="$tz" HOME="$work/home" PATH=/usr/bin:/bin DISPLAY="$DISPLAY" \
  WINEPREFIX="$WINEPREFIX" WINEARCH=win64 WINEDLLOVERRIDES="$WINEDLLOVERRIDES" \
  WINEDEBUG=fixme-all,+loaddll LANG=ja_JP.UTF-8 TAVELUNE_UI_DUMP=1 \
  "$wine" "$top/tavelune.exe" >"$work/stdout" 2>"$work/stderr") &
app_pid=$!
started=$SECONDS

# The last complete dump (stderr is in text mode on Windows: \r\n).
dump() { tr -d '\r' <"$work/stderr" | awk '/^UIDUMP begin/{n=0; delete b} {b[n++]=$0} /^UIDUMP end/{m=n; for(i=0;i<n;i++) d[i]=b[i]} END{for(i=0;i<m;i++) print d[i]}'; }
# control <key>: the control's dump line, by its key.
control() { dump | awk -F'\t' -v key="$1" '$2 == key {print; exit}'; }
pane() { control -O_LOG- | cut -f6-; }
pane_has() { pane | grep -qF -- "$1"; }
window_up() { xdotool search --name 'Tavelune' >/dev/null 2>&1 && dump | grep -q '^title'; }
wait_for 90 window_up || fail "no Tavelune window within 90 s"
up_after=$((SECONDS - started))
# The first lines (the ChromeDriver check) come when known; the window is drawn by then.
wait_for 30 pane_has "ChromeDriver" || fail "the pane never showed the ChromeDriver check's line"
import -window root "$artefacts/windows-zip-window.png"

# --- Title and labels ---------------------------------------------------------------
title=$(dump | awk -F'\t' '$1 == "title" {print $2}')
[ "$title" = "Tavelune【練習サイト】" ] || fail "window title '$title'"
expected_texts=(
  "証券コード" "指定株数" "有効期間" "執行条件" "注文単価" "口座区分"
  "クロス注文実行 オプション設定" "Opt1：一般信用売り在庫チェックのみ" "OPT2：開始時間を指定"
  "開始時間" "出力結果" "クロス注文実行" "現引注文実行" "現渡注文実行"
  "ファイル(&F)" "ヘルプ(&H)" "当日中" "成行"
)
for text in "${expected_texts[@]}"; do
  dump | awk -F'\t' -v t="$text" '$6 == t {found=1} END {exit !found}' || fail "no control shows '$text'"
done
# Field 5 counts the characters no installed font can draw: Windows would
# show them as empty boxes.
undrawable=$(dump | awk -F'\t' '$1 != "title" && $1 !~ /^UIDUMP/ && $5 != 0')
[ -z "$undrawable" ] || fail "characters without a font in: $undrawable"
# Every control with text lies on the screen, with a size.
offscreen=$(dump | awk -F'\t' '$1 != "title" && $1 !~ /^UIDUMP/ && $6 != "" {
  split($3, g, ","); if (g[1] < 0 || g[2] < 0 || g[3] <= 0 || g[4] <= 0 || g[1] + g[3] > 1280 || g[2] + g[4] > 1024) print}')
[ -z "$offscreen" ] || fail "controls off the screen: $offscreen"

# click <key>: a left click in the middle of the control, through the X server.
click() {
  local line
  line=$(control "$1")
  [ -n "$line" ] || fail "no control $1 in the dump"
  IFS=, read -r x y w h <<<"$(cut -f3 <<<"$line")"
  xdotool mousemove $((x + w / 2)) $((y + h / 2)) click 1
}

# --- Empty code --------------------------------------------------------------------
empty_code_line="NG:証券コードを入力してください"
pane_has "$empty_code_line" && fail "the pane showed '$empty_code_line' before any press"
[ -z "$(control -I_STOCKCODE- | cut -f6)" ] || fail "the code field is not empty at start"
click -B_EXE-
wait_for 30 pane_has "$empty_code_line" || fail "クロス注文実行 with an empty code did not write '$empty_code_line'"

# --- A job without Chrome ------------------------------------------------------------
code_typed() { [ "$(control -I_STOCKCODE- | cut -f6)" = "7203" ]; }
click -I_STOCKCODE-
xdotool type --delay 50 7203
wait_for 20 code_typed || fail "the code field did not take the typed code"
click -B_EXE-
chrome_line="NG:Chromeを起動できないため処理を中断しました"
wait_for 60 pane_has "$chrome_line" || fail "the job without Chrome did not end with '$chrome_line'"
pane_has "口座情報を読み込み完了" || fail "the job did not read the account file"
job_ended() { control -O_STATUS- | cut -f6 | grep -q '^終了'; }
wait_for 20 job_ended || fail "the status line did not turn to 終了 after the job ($(control -O_STATUS- | cut -f6))"
kill -0 "$app_pid" 2>/dev/null || fail "the program ended during the job"
import -window root "$artefacts/windows-zip-job-without-chrome.png"
# Ended, not still running: a second press starts a job again instead of
# being refused as busy.
starts_before=$(pane | grep -o 'クロス注文処理を開始します' | wc -l)
click -B_EXE-
started_again() { [ "$(pane | grep -o 'クロス注文処理を開始します' | wc -l)" -gt "$starts_before" ]; }
wait_for 30 started_again || fail "a second press did not start a job"
pane_has "NG:処理実行中なのでクロス注文処理は実施できません" && fail "the ended job still counted as running"
chrome_twice() { [ "$(pane | grep -o "$chrome_line" | wc -l)" -ge 2 ]; }
wait_for 60 chrome_twice || fail "the second job did not end with '$chrome_line'"
wait_for 20 job_ended || fail "the second job did not end"

# --- Closing ------------------------------------------------------------------------
# Through the window manager, as the close button does.
window=$(xdotool search --name 'Tavelune' | head -1)
xdotool windowactivate --sync "$window" key alt+F4
app_gone_pid=$app_pid
app_pid=""
deadline=$((SECONDS + 30))
until ! kill -0 "$app_gone_pid" 2>/dev/null; do
  [ $SECONDS -lt $deadline ] || fail "the program did not end within 30 s of its window's close"
  sleep 0.2
done
wait "$app_gone_pid" && status=0 || status=$?
[ "$status" -eq 0 ] || fail "the program ended with $status after its window closed"

# --- What wine loaded ------------------------------------------------------------------
# Wine writes each path as L"Z:\\tmp\\...\\qt6core.dll".
loaded=$(grep -o 'Loaded L"[^"]*"' "$work/stderr" | sed -e 's/^Loaded L"//; s/"$//' -e 's/\\\\/\//g; s/\\/\//g' |
  tr 'A-Z' 'a-z' | sort -u)
printf '%s\n' "$loaded" >"$artefacts/windows-zip-loaded-dlls.txt"
grep -q 'err:module:import_dll' "$work/stderr" && fail "wine could not load a DLL: $(grep 'err:module:import_dll' "$work/stderr" | head -3)"
while IFS= read -r dll; do
  relative=${dll#"$top"/}
  grep -qiF "/$(basename "$top")/$relative" <<<"$loaded" ||
    fail "$relative is in the zip but was never loaded (or not from the zip's folder)"
done < <(find "$top" -iname '*.dll' | sort)
# The Qt and MinGW DLLs came from the zip, nowhere else.
stray=$(grep -E '/(qt6[a-z]*|libstdc\+\+-6|libgcc_s_seh-1|libwinpthread-1|qwindows[a-z]*)\.dll$' <<<"$loaded" |
  grep -viF "/$(basename "$top")/" || true)
[ -z "$stray" ] || fail "loaded from outside the zip: $stray"
echo "windows zip: window up after ${up_after} s; window, empty-code line, job without Chrome and close all as expected; screenshots in $artefacts"
