#!/bin/sh
# scripts/ensure-packages, as an ordinary user: says nothing and goes on
# when every package is installed; otherwise prints the exact line to run
# and stops, installing nothing. As root: installs only the missing
# packages, without questions, and fails when apt-get does; there apt-get
# is a stand-in that records its calls, to leave the machine as it is.
# Usage: ensure_packages_test.sh SCRIPT
set -u
missing=zorvely-no-such-package
# A copy that the user can read wherever the sources lie.
work=$(mktemp -d)
chmod 755 "$work"
trap 'rm -rf "$work"' EXIT
script=$work/ensure-packages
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

# As root, with stand-ins for id (root whoever runs the test) and apt-get
# (its calls go to calls.log; APT_FAILS names the subcommand that fails).
mkdir "$work/bin"
printf '#!/bin/sh\necho 0\n' >"$work/bin/id"
cat >"$work/bin/apt-get" <<'EOF_APT'
#!/bin/sh
echo "$DEBIAN_FRONTEND apt-get $*" >>"$CALLS"
[ "$1" != "${APT_FAILS:-}" ] || exit 100
EOF_APT
chmod 755 "$work/bin/id" "$work/bin/apt-get"
as_root() {
  rm -f "$work/calls.log"
  env -u DEBIAN_FRONTEND CALLS="$work/calls.log" PATH="$work/bin:$PATH" sh "$script" "$@" >/dev/null 2>&1
}

as_root dpkg "$missing"
status=$?
[ "$status" -eq 0 ] || fail "as root: exit $status"
expected="noninteractive apt-get update
noninteractive apt-get install -y --no-install-recommends $missing"
[ "$(cat "$work/calls.log")" = "$expected" ] || fail "as root: ran \"$(cat "$work/calls.log")\""

as_root dpkg
[ ! -e "$work/calls.log" ] || fail "as root, all installed: ran \"$(cat "$work/calls.log")\""

for fails in update install; do
  APT_FAILS=$fails as_root dpkg "$missing"
  status=$?
  [ "$status" -ne 0 ] || fail "as root, apt-get $fails failing: exit 0"
done
[ "$(cat "$work/calls.log")" = "$expected" ] || fail "as root, install failing: ran \"$(cat "$work/calls.log")\""
APT_FAILS=update as_root dpkg "$missing"
[ "$(cat "$work/calls.log")" = "noninteractive apt-get update" ] ||
  fail "as root, update failing: ran \"$(cat "$work/calls.log")\""
echo "ok"
