#!/usr/bin/env bash
# wine-run against a stand-in for wine that plays each start from a script:
# "silent N" ends with status N and no output, "fails N" writes, then ends
# with N, "passes" writes and ends with 0.
set -uo pipefail
wine_run="$1"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

cat >"$work/wine" <<'STANDIN'
#!/usr/bin/env bash
starts="$STANDIN_DIR/starts"
n=$(($(cat "$starts" 2>/dev/null || echo 0) + 1))
echo "$n" >"$starts"
read -r what status < <(sed -n "${n}p" "$STANDIN_DIR/plan")
case "$what" in
  silent) exit "$status" ;;
  fails) echo "[==========] start $n of $1"; exit "$status" ;;
  passes) echo "[==========] start $n of $1"; echo "on stderr" >&2; exit 0 ;;
esac
STANDIN
chmod +x "$work/wine"
export STANDIN_DIR="$work"

failures=0
# plan | expected status | expected starts | expected output
check() {
  local plan="$1" want_status="$2" want_starts="$3" want_out="$4"
  printf '%b' "$plan" >"$work/plan"
  rm -f "$work/starts"
  out=$("$wine_run" "$work/wine" prog.exe 2>"$work/stderr")
  status=$?
  starts=$(cat "$work/starts")
  if [ "$status" != "$want_status" ] || [ "$starts" != "$want_starts" ] || [ "$out" != "$want_out" ]; then
    echo "FAILED: plan [$plan]: status $status (want $want_status), starts $starts" \
      "(want $want_starts), output [$out] (want [$want_out])" >&2
    failures=$((failures + 1))
  fi
}

check 'passes\n' 0 1 '[==========] start 1 of prog.exe'
check 'silent 5\npasses\n' 0 2 '[==========] start 2 of prog.exe'
check 'silent 5\nsilent 6\npasses\n' 6 2 ''
# A program that began and failed is never started again.
check 'fails 1\npasses\n' 1 1 '[==========] start 1 of prog.exe'

# What went to standard error stays there, and a second start is said so.
printf 'silent 3\npasses\n' >"$work/plan"
rm -f "$work/starts"
"$wine_run" "$work/wine" prog.exe >/dev/null 2>"$work/stderr"
grep -q "^on stderr$" "$work/stderr" || { echo "FAILED: stderr lost" >&2; failures=$((failures + 1)); }
grep -q "starting it again" "$work/stderr" ||
  { echo "FAILED: the second start is not said" >&2; failures=$((failures + 1)); }

[ "$failures" -eq 0 ] && echo "wine-run: all cases passed"
[ "$failures" -eq 0 ]
