#!/usr/bin/env bash
# The desktop file passes desktop-file-validate and starts poslik with its icon, under the
# name, comments and categories a menu needs.
# shellcheck source=tests/install/lib.sh
source "${0%/*}/lib.sh" || exit 1
need desktop-file-validate desktop-file-utils

desktop=$POSLIK_SOURCE_DIR/data/poslik.desktop
# It exits with 0 on warnings and hints too: any line it writes is a finding.
if ! report=$(desktop-file-validate "$desktop" 2>&1) || [[ -n $report ]]; then
  fail "desktop-file-validate:"
  echo "$report" >&2
fi

# The keys of the [Desktop Entry] group, one "key=value" a line.
entries=$(awk '/^\[/ { group = $0; next } group == "[Desktop Entry]" && /=/' "$desktop")
while IFS= read -r wanted; do
  grep -qxF -- "$wanted" <<<"$entries" || fail "the desktop file has no line \"$wanted\""
done <<'WANTED'
Type=Application
Name=Poslik
Exec=poslik
Icon=poslik
Categories=Network;Telephony;Qt;
WANTED
for key in 'Comment' 'Comment\[sk\]'; do
  grep -qE "^$key=.+" <<<"$entries" || fail "the desktop file has no ${key//\\/}"
done

# The menu entry offers the demo to a newcomer.
demo=$(awk '/^\[/ { group = $0; next } group == "[Desktop Action Demo]" && /=/' "$desktop")
grep -qxF 'Exec=poslik --demo' <<<"$demo" || fail "the desktop file offers no demo action"
grep -qxF 'Actions=Demo;' <<<"$entries" || fail "the desktop file lists no demo action"

finish
