#!/usr/bin/env bash
# "cpack -G DEB" builds the Debian package: its fields, its dependencies on the runtime
# libraries the programs load, and its contents, unpacked into a staging folder.
# shellcheck source=tests/install/lib.sh
source "${0%/*}/lib.sh" || exit 1
need dpkg-deb dpkg
need dpkg-query dpkg

cpack -G DEB -B "$scratch/package" --config "$POSLIK_BUILD_DIR/CPackConfig.cmake" \
  >"$scratch/cpack.log" 2>&1 || { cat "$scratch/cpack.log"; fail "cpack failed"; finish; }
debs=("$scratch"/package/*.deb)
[[ ${#debs[@]} -eq 1 && -f ${debs[0]} ]] || { fail "cpack made no single package"; finish; }
deb=${debs[0]}

field() { dpkg-deb --field "$deb" "$1"; }
[[ $(field Package) == poslik ]] || fail "Package is \"$(field Package)\""
[[ $(field Version) == "$POSLIK_VERSION"-* ]] || fail "Version is \"$(field Version)\""
[[ $(field Architecture) == "$(dpkg --print-architecture)" ]] ||
  fail "Architecture is \"$(field Architecture)\""
[[ -n $(field Maintainer) && -n $(field Description) ]] || fail "no Maintainer or Description"

# The package of each runtime library, found through the built programs' own links (Qt's
# network library is the window's alone); libcurl (and libssl with it) is opened when the
# first request needs it, and found as the system's loader finds it.
depends=$(field Depends)
echo "Depends: $depends"
libraries=(libQt6Core libcrypto libpcre2-8 libcurl)
programs=("$POSLIK_CLI")
if [[ $POSLIK_GUI == ON ]]; then
  libraries+=(libQt6Gui libQt6Widgets libQt6Network)
  programs+=("$(dirname "$POSLIK_CLI")/poslik")
fi
for library in "${libraries[@]}"; do
  # (awk reads to the end: a reader that stops early would break the pipe under pipefail.)
  if [[ $library == libcurl ]]; then
    file=$(/sbin/ldconfig -p | awk '$1 == "libcurl.so.4" && !found { print $NF; found = 1 }')
  else
    file=$(ldd "${programs[@]}" | awk -v lib="$library.so" 'index($1, lib) == 1 && !found { print $3; found = 1 }')
  fi
  [[ -n $file ]] || { fail "the programs do not load $library"; continue; }
  package=$(dpkg-query --search "$(readlink -f "$file")" | awk -F: 'NR == 1 { print $1 }')
  [[ ", $depends," == *", $package"[\ ,]* ]] ||
    fail "Depends does not name $package, the package of $library"
done

# Unpacked, the files lie where the install step puts them, owned by root.
dpkg-deb --extract "$deb" "$scratch/root"
check_prefix "$scratch/root/usr" "the package"
strangers=$(dpkg-deb --contents "$deb" | awk '$2 != "root/root"')
[[ -z $strangers ]] || fail "files in the package not owned by root: $strangers"
"$scratch/root/usr/bin/poslik-cli" --help >/dev/null || fail "the packaged poslik-cli does not run"

finish
