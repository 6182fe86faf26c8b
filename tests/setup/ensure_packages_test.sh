#!/bin/sh
# scripts/ensure-packages, as an ordinary user: says nothing and goes on
# when every package is installed; otherwise prints the exact line to run
# and stops, installing nothing. (As root it would install; that is not
# run here, to leave the machine as it is.)
# Usage: ensure_packages_test.sh SCRIPT
set -u
missing=zorvely-no-such-package
# A copy that the user can read wherever the sources lie.
script=$(mktemp)
trap 'rm -f "$script"' EXIT
cp "$1" "$script"
chmod 644 "$script"

# As root, the test itself runs as nobody.
as_user() {
  if [ "$(id -u)" -eq 0 ]; then
    setpriv --reuid=65534 --regid=65534 --clear-groups "$@"
  else
    "$@"
  fi
}

fail() {
  echo "FAIL: $1"
  exit 1
}

out=$(as_user sh "$script" dpkg 2>&1)
status=$?
[ "$status" -eq 0 ] || fail "all installed: exit $status"
[ -z "$out" ] || fail "all installed: said \"$out\""

out=$(as_user sh "$script" dpkg "$missing" 2>&1)
status=$?
[ "$status" -eq 1 ] || fail "one missing: exit $status"
expected="Missing packages. Install them with:
  sudo apt-get install -y $missing"
[ "$out" = "$expected" ] || fail "one missing: said \"$out\""
echo "ok"
