# shellcheck shell=bash
# Shared by the checks of the install step, the package and the desktop files. Each check is
# run by CTest as "bash CHECK.sh" with these variables (tests/CMakeLists.txt):
#   POSLIK_SOURCE_DIR  the source tree          POSLIK_BUILD_DIR  the build folder
#   POSLIK_CLI         the built poslik-cli     POSLIK_GUI        ON when poslik is built
#   POSLIK_VERSION     the project's version
set -euo pipefail
export LC_ALL=C.UTF-8
unset POSLIK_DATA_DIR POSLIK_CONFIG POSLIK_PROFILE_PASSWORD XDG_DATA_HOME

# Exit status that CTest counts as a skipped test (SKIP_RETURN_CODE).
readonly SKIPPED=77

skip() {
  echo "SKIPPED: $*"
  exit "$SKIPPED"
}

failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

# Ends the check: its status is the number of failures seen (at most 1).
finish() {
  if ((failures > 0)); then
    echo "$failures check(s) failed" >&2
    exit 1
  fi
  echo "OK"
}

# Skips the check when a program is missing, naming the Debian package that has it.
need() {
  command -v "$1" >/dev/null || skip "$1 is missing (Debian package $2)"
}

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

# Every file the install step puts under the prefix, relative to it, sorted.
expected_files() {
  {
    echo bin/poslik-cli
    echo share/bash-completion/completions/poslik-cli
    echo share/man/man1/poslik-cli.1.gz
    echo share/man/sk/man1/poslik-cli.1.gz
    echo share/poslik/installed
    if [[ $POSLIK_GUI == ON ]]; then
      echo bin/poslik
      echo share/applications/poslik.desktop
      for size in 16 22 24 32 48 64 128 256; do
        echo "share/icons/hicolor/${size}x${size}/apps/poslik.png"
      done
      echo share/icons/hicolor/scalable/apps/poslik.svg
    fi
  } | sort
}

# The width and height of a PNG file, from its header.
png_size() {
  local -a bytes
  read -ra bytes < <(od -An -v -tu1 -w8 -j16 -N8 "$1")
  echo "$(((bytes[0] << 24) | (bytes[1] << 16) | (bytes[2] << 8) | bytes[3]))x$(((bytes[4] << 24) | (bytes[5] << 16) | (bytes[6] << 8) | bytes[7]))"
}

# Checks the files under an installed prefix against the sources they come from.
check_prefix() {
  local prefix=$1 what=$2 actual
  actual=$(cd "$prefix" && find . \( -type f -o -type l \) | sed 's|^\./||' | sort)
  if [[ $actual != "$(expected_files)" ]]; then
    fail "$what: the installed files differ from the expected ones:"
    diff <(expected_files) <(echo "$actual") >&2 || true
  fi
  local data=$POSLIK_SOURCE_DIR/data
  [[ -x $prefix/bin/poslik-cli ]] || fail "$what: bin/poslik-cli is not executable"
  gunzip -c "$prefix/share/man/man1/poslik-cli.1.gz" | cmp -s - "$data/poslik-cli.1" ||
    fail "$what: the manual page is not data/poslik-cli.1"
  gunzip -c "$prefix/share/man/sk/man1/poslik-cli.1.gz" | cmp -s - "$data/poslik-cli.sk.1" ||
    fail "$what: the Slovak manual page is not data/poslik-cli.sk.1"
  cmp -s "$prefix/share/bash-completion/completions/poslik-cli" "$data/poslik-cli.bash" ||
    fail "$what: the completion is not data/poslik-cli.bash"
  if [[ $POSLIK_GUI == ON ]]; then
    [[ -x $prefix/bin/poslik ]] || fail "$what: bin/poslik is not executable"
    cmp -s "$prefix/share/applications/poslik.desktop" "$data/poslik.desktop" ||
      fail "$what: the desktop file is not data/poslik.desktop"
    cmp -s "$prefix/share/icons/hicolor/scalable/apps/poslik.svg" "$data/images/poslik.svg" ||
      fail "$what: the scalable icon is not data/images/poslik.svg"
    local size png
    for size in 16 22 24 32 48 64 128 256; do
      png=$prefix/share/icons/hicolor/${size}x${size}/apps/poslik.png
      [[ -f $png && $(png_size "$png") == "${size}x${size}" ]] ||
        fail "$what: $png is not a ${size}x${size} picture"
    done
  fi
}
