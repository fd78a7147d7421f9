#!/usr/bin/env bash
# Without root and without sudo, scripts/setup.sh names what is missing and how to install it in
# one line, instead of failing on a sudo that is not there. A stand-in dpkg-query reports nothing
# installed; the PATH holds only what the script needs, so no sudo is found; as root the script runs
# as nobody.
set -euo pipefail
bin=$(mktemp -d)
chmod 755 "$bin"
trap 'rm -rf "$bin"' EXIT
# A copy nobody can read, wherever the clone is.
script="$bin/setup.sh"
cp "$(dirname "$0")/../../scripts/setup.sh" "$script"
chmod 644 "$script"
for tool in bash grep id; do ln -s "$(command -v "$tool")" "$bin/$tool"; done
printf '#!%s\nexit 1\n' "$(command -v bash)" >"$bin/dpkg-query"
chmod 755 "$bin/dpkg-query"
run=(env -i PATH="$bin" bash "$script")
if [ "$(id -u)" -eq 0 ]; then
  command -v setpriv >/dev/null || { echo "skipped: no setpriv to run as nobody"; exit 0; }
  run=(setpriv --reuid=nobody --regid=nogroup --clear-groups "${run[@]}")
fi
code=0
err=$(cd / && "${run[@]}" 2>&1 >/dev/null) || code=$?
[ "$code" -eq 1 ] || { echo "FAIL: exit $code, not 1: $err" >&2; exit 1; }
[ "$(printf '%s\n' "$err" | wc -l)" -eq 1 ] || { echo "FAIL: more than one line: $err" >&2; exit 1; }
case $err in
  "setup: missing g++ cmake "*": as root, run apt-get install g++ cmake "*" npm") ;;
  *) echo "FAIL: does not name the packages and how: $err" >&2; exit 1 ;;
esac
