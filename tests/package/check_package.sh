#!/usr/bin/env bash
# Checks the Debian package as Debian's tools and an organiser's desktop see
# it: lintian (no errors or warnings; each remark named in the README), the desktop entry
# and the AppStream metadata validated, the exact file list, the dependencies
# against the libraries the packaged program links and as apt resolves them
# (simulated), and the packaged program, unpacked with dpkg-deb -x, started on
# the offscreen platform (it must run silently) and driven in Xvfb by the
# end-to-end script.
# Usage: check_package.sh PACKAGE.deb VERSION README.md START_AND_QUIT SCREENSHOT_TOOL PICTURE.png
set -euo pipefail
deb=$1 version=$2 readme=$3 start_and_quit=$4 screenshot=$5 picture=$6

work=$(mktemp -d)
app_pid=""
cleanup() {
  if [ -n "$app_pid" ]; then kill "$app_pid" 2>/dev/null || true; fi
  rm -rf "$work"
}
trap cleanup EXIT

failures=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}

[ -f "$deb" ] || { echo "FAIL: no package $deb"; exit 1; }
echo "package: $deb"

# lintian: no errors and no warnings, as the README says; an informational
# remark stays only where the README names it with its reason.
echo "--- lintian"
lintian --fail-on error,warning --display-info "$deb" >"$work/lintian" 2>&1 || {
  cat "$work/lintian"
  fail "lintian reports errors or warnings"
}
grep -v 'running with root privileges' "$work/lintian" || true
for tag in $(sed -n 's/^I: [^:]*: \([^ ]*\).*/\1/p' "$work/lintian" | sort -u); do
  grep -q -- "\`$tag\`" "$readme" || fail "lintian remark $tag is not explained in the README"
done

[ "$(dpkg-deb --field "$deb" Version)" = "$version" ] ||
  fail "the package's version is $(dpkg-deb --field "$deb" Version), not $version"

root=$work/root
dpkg-deb -x "$deb" "$root"

echo "--- files"
LC_ALL=C sort -k3 >"$work/expected" <<'LIST'
-rwxr-xr-x root:root ./usr/bin/zorvely
-rw-r--r-- root:root ./usr/share/applications/zorvely.desktop
-rw-r--r-- root:root ./usr/share/doc/zorvely/changelog.gz
-rw-r--r-- root:root ./usr/share/doc/zorvely/copyright
-rw-r--r-- root:root ./usr/share/icons/hicolor/128x128/apps/zorvely.png
-rw-r--r-- root:root ./usr/share/icons/hicolor/48x48/apps/zorvely.png
-rw-r--r-- root:root ./usr/share/icons/hicolor/scalable/apps/zorvely.svg
-rw-r--r-- root:root ./usr/share/man/man1/zorvely.1.gz
-rw-r--r-- root:root ./usr/share/metainfo/cz.zorvely.zorvely.metainfo.xml
LIST
# The owners are the package's, not the unpacking user's.
dpkg-deb --contents "$deb" | awk '$1 !~ /^d/ { sub(/\//, ":", $2); print $1, $2, $6 }' |
  LC_ALL=C sort -k3 >"$work/files"
diff -u "$work/expected" "$work/files" || fail "the package's files differ from the list"
# A folder the package makes (/usr/share/metainfo, /usr/share/doc/zorvely on
# a fresh machine) takes the mode it has in the package: each must be open
# to every user, whatever umask the package was built under.
dpkg-deb --contents "$deb" | awk '$1 ~ /^d/ && ($1 != "drwxr-xr-x" || $2 != "root/root") { print $1, $2, $6 }' \
  >"$work/folders"
if [ -s "$work/folders" ]; then
  cat "$work/folders"
  fail "the package has folders that are not drwxr-xr-x root:root"
fi
for size in 48 128; do
  png=$root/usr/share/icons/hicolor/${size}x$size/apps/zorvely.png
  file --brief "$png" 2>/dev/null | grep -q "^PNG image data, $size x $size," ||
    fail "the $size px icon is not a $size x $size PNG: $(file --brief "$png" 2>&1)"
done
changelog_version=$(zcat "$root/usr/share/doc/zorvely/changelog.gz" 2>/dev/null |
  dpkg-parsechangelog --file - --show-field Version 2>/dev/null || true)
[ "$changelog_version" = "$version" ] ||
  fail "the changelog's version is '$changelog_version', not $version"

echo "--- the manual page"
# In Czech like the program: `man zorvely` shows its sections under Czech headings.
man_page=$(zcat "$root/usr/share/man/man1/zorvely.1.gz" 2>/dev/null || true)
for heading in '.SH JMÉNO' '.SH POUŽITÍ' '.SH POPIS'; do
  grep -qxF "$heading" <<<"$man_page" || fail "the manual page has no Czech heading $heading"
done

echo "--- desktop-file-validate"
desktop=$root/usr/share/applications/zorvely.desktop
if [ -f "$desktop" ]; then
  desktop-file-validate "$desktop" >"$work/desktop" 2>&1 || fail "desktop-file-validate reports errors"
  cat "$work/desktop"
  if [ -s "$work/desktop" ]; then fail "desktop-file-validate has remarks"; fi
  for key in 'Name' 'Name\[cs\]' 'GenericName' 'GenericName\[cs\]' 'Comment' 'Comment\[cs\]'; do
    grep -q "^$key=." "$desktop" || fail "the desktop entry has no $key"
  done
  grep -qx 'Exec=zorvely' "$desktop" || fail "the desktop entry does not start zorvely"
  # The program starts in the launcher's own folder, where "Nový" makes novy.dat.
  if grep -q '^Path=' "$desktop"; then fail "the desktop entry names a folder to start in"; fi
  grep -qx 'Icon=zorvely' "$desktop" || fail "the desktop entry's icon is not zorvely"
  # The launcher shows that the program is starting until its window is up;
  # the end-to-end test sees the window end that notice.
  grep -qx 'StartupNotify=true' "$desktop" || fail "the desktop entry asks for no start-up notice"
  # The menus file it by its main category: the organiser looks for it under Office.
  grep -q '^Categories=\(.*;\)\?Office;' "$desktop" || fail "the desktop entry is not under Office"
else
  fail "no desktop entry"
fi

echo "--- appstreamcli validate"
metainfo=$root/usr/share/metainfo/cz.zorvely.zorvely.metainfo.xml
appstreamcli validate --no-net --pedantic "$metainfo" || fail "appstreamcli validate fails"
# The tree's check also looks for the launchable among the package's files.
appstreamcli validate-tree --no-net "$root" || fail "appstreamcli validate-tree fails"
# The screenshot is the one published at that address with each release.
for element in '<summary>' '<summary xml:lang="cs">' '<p>' '<p xml:lang="cs">' \
  '<launchable type="desktop-id">zorvely.desktop</launchable>' '<caption>' '<caption xml:lang="cs">' \
  '<image>https://zorvely.cz/screenshot.png</image>'; do
  grep -qF "$element" "$metainfo" 2>/dev/null || fail "the metadata has no $element"
done
# Software centres show the newest release as the program's version.
grep -qF "<release version=\"$version\" date=\"" "$metainfo" ||
  fail "the metadata names no release $version"

echo "--- dependencies"
depends=$(dpkg-deb --field "$deb" Depends)
echo "Depends: $depends"
declared=$(echo "$depends" | tr ',' '\n' | sed 's/^ *//')
declared_name() { echo "$declared" | grep -q "^$1\( \|$\)"; }
declared_name qt6-translations-l10n || fail "qt6-translations-l10n (Qt's Czech texts) is not a dependency"
multiarch=$(dpkg-architecture --query DEB_HOST_MULTIARCH)
libraries=$(readelf --dynamic "$root/usr/bin/zorvely" 2>&1 | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p')
[ -n "$libraries" ] || fail "the packaged program links no libraries"
for library in $libraries; do
  owner=$(dpkg --search "*/$multiarch/$library" 2>/dev/null | head -n1 | cut -d: -f1)
  if [ -z "$owner" ]; then
    fail "no installed package holds $library"
  elif ! echo "$declared" | grep -q "^$owner (>= [^)]*)$"; then
    fail "$library comes from $owner, which is not a dependency with a least version"
  fi
done

# apt must find every dependency as `apt install ./zorvely_*.deb` would.
# apt takes a path for a file only where it starts with / or ./.
case $deb in /* | ./* | ../*) local_deb=$deb ;; *) local_deb=./$deb ;; esac
apt-get install --simulate "$local_deb" >"$work/apt" 2>&1 || { cat "$work/apt"; fail "apt cannot install the package"; }

echo "--- the unpacked program on the offscreen platform"
mkdir -m 700 "$work/run" "$work/home" "$work/runtime"
(cd "$work/run" && HOME="$work/home" XDG_RUNTIME_DIR="$work/runtime" QT_QPA_PLATFORM=offscreen \
  exec "$root/usr/bin/zorvely") >"$work/stdout" 2>"$work/stderr" &
app_pid=$!
sleep 2
if kill -0 "$app_pid" 2>/dev/null; then
  kill "$app_pid"
  wait "$app_pid" 2>/dev/null || true
else
  status=0
  wait "$app_pid" || status=$?
  fail "the program ended on its own with status $status"
fi
app_pid=""
# The offscreen platform itself says this of every window of a fixed size.
grep -vx 'This plugin does not support propagateSizeHints()' "$work/stderr" >"$work/errors" || true
cat "$work/stdout" "$work/errors"
if [ -s "$work/stdout" ] || [ -s "$work/errors" ]; then
  fail "the program printed something"
fi

echo "--- the unpacked program in Xvfb"
"$start_and_quit" "$root/usr/bin/zorvely" "$screenshot" "$picture" "${picture%.png}-tisk.png" ||
  fail "the unpacked program did not show its windows or end as it should"

[ "$failures" -eq 0 ] || { echo "$failures failure(s)"; exit 1; }
echo "package checked"
