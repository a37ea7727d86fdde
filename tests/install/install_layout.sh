#!/usr/bin/env bash
# "cmake --install" into a staging folder (DESTDIR) puts every file where it belongs, and the
# installed poslik-cli keeps its data in $XDG_DATA_HOME/poslik, a portable copy beside itself;
# the installed one reads its configuration from $XDG_CONFIG_HOME/poslik/poslik.conf.
# shellcheck source=tests/install/lib.sh
source "${0%/*}/lib.sh" || exit 1

stage=$scratch/stage
DESTDIR=$stage cmake --install "$POSLIK_BUILD_DIR" --prefix /usr >"$scratch/install.log" ||
  { cat "$scratch/install.log"; fail "cmake --install failed"; finish; }
check_prefix "$stage/usr" "cmake --install"

# Adds an account to a new profile through the given program, with only HOME and the given
# variables set; prints nothing on success.
make_profile() {
  local program=$1
  shift
  echo heslo | env -u POSLIK_DATA_DIR -u XDG_DATA_HOME HOME="$scratch/home" "$@" \
    "$program" --profile Skuska accounts add Mama 5 mama >"$scratch/cli.log" 2>&1 ||
    { cat "$scratch/cli.log" >&2; fail "poslik-cli $program could not make a profile"; }
}

# Whether exactly one profile file was written, and it is the one given.
only_profile_at() {
  local expected=$1 what=$2 found
  found=$(find "$scratch" -name Skuska.dat)
  [[ $found == "$expected" ]] || fail "$what: the profile is at \"$found\", not at $expected"
  find "$scratch" -name Skuska.dat -delete
}

mkdir -p "$scratch/home" "$scratch/xdg" "$scratch/data"
installed=$stage/usr/bin/poslik-cli

make_profile "$installed"
only_profile_at "$scratch/home/.local/share/poslik/profiles/Skuska.dat" \
  "installed, XDG_DATA_HOME unset"
mode=$(stat -c %a "$scratch/home/.local/share/poslik" 2>/dev/null || echo missing)
[[ $mode == 700 ]] || fail "the data folder made for an installed program has mode $mode"

make_profile "$installed" XDG_DATA_HOME="$scratch/xdg"
only_profile_at "$scratch/xdg/poslik/profiles/Skuska.dat" "installed, XDG_DATA_HOME set"

make_profile "$installed" XDG_DATA_HOME="$scratch/xdg" POSLIK_DATA_DIR="$scratch/data"
only_profile_at "$scratch/data/profiles/Skuska.dat" "installed, POSLIK_DATA_DIR set"

# The same program copied out of the prefix is portable.
mkdir -p "$scratch/portable"
cp "$installed" "$scratch/portable/"
make_profile "$scratch/portable/poslik-cli" XDG_DATA_HOME="$scratch/xdg"
only_profile_at "$scratch/portable/profiles/Skuska.dat" "portable copy"

# A line the installed program does not understand in the user's configuration file stops it,
# naming the file: the file is read.
mkdir -p "$scratch/home/.config/poslik"
echo "NoSuchKey=1" >"$scratch/home/.config/poslik/poslik.conf"
status=0
env -u POSLIK_DATA_DIR -u XDG_DATA_HOME -u XDG_CONFIG_HOME HOME="$scratch/home" \
  "$installed" profiles >"$scratch/conf.log" 2>&1 || status=$?
[[ $status == 2 ]] || fail "the installed program ended with $status over a bad poslik.conf"
grep -qF "$scratch/home/.config/poslik/poslik.conf" "$scratch/conf.log" ||
  fail "the installed program did not name its configuration file: $(cat "$scratch/conf.log")"

finish
