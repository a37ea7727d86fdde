#!/usr/bin/env bash
# Installs every Debian package that building, running and testing Poslik needs.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config clang libclang-rt-dev
  qt6-base-dev qt6-base-dev-tools libgl-dev
  libcurl4-openssl-dev libpcre2-dev libssl-dev openssl libsodium-dev
  libgtest-dev libgmock-dev libbenchmark-dev libcpp-httplib-dev
  tinyproxy fonts-dejavu-core locales libc-l10n qt6-translations-l10n
  # rsvg-convert renders the pictures; the others check the desktop file, the manual page
  # and the Debian package (dpkg-shlibdeps finds its library dependencies).
  librsvg2-bin desktop-file-utils groff-base dpkg-dev
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
sudo_cmd=()
[ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)

if [ ${#missing[@]} -gt 0 ]; then
  export DEBIAN_FRONTEND=noninteractive
  "${sudo_cmd[@]}" apt-get update -qq
  "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# The tests read service replies under a comma-decimal locale.
if ! locale -a 2>/dev/null | grep -qix 'sk_SK\.utf-\?8'; then
  "${sudo_cmd[@]}" localedef -i sk_SK -f UTF-8 sk_SK.UTF-8
fi
