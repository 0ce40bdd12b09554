#!/usr/bin/env bash
# Installs the Debian packages that building, testing and benchmarking need, and only
# those that are missing. Extra packages may be named on the command line.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config ccache binutils
  libwxgtk3.2-dev libcairo2-dev libtinyxml-dev libjsoncpp-dev libdw-dev libx11-dev libgtk-3-dev
  googletest libgtest-dev libgmock-dev libbenchmark-dev libmuparserx-dev
  libfftw3-dev libssl-dev
  shared-mime-info desktop-file-utils
  xvfb xauth openbox fonts-liberation fonts-dejavu-core locales
  "$@"
)

missing=()
for p in "${packages[@]}"; do
  status=$(dpkg-query -W -f='${Status}' "$p" 2>/dev/null || true)
  [[ "$status" == "install ok installed" ]] || missing+=("$p")
done

if ((${#missing[@]})); then
  echo "Installing: ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y --no-install-recommends "${missing[@]}"
fi

# Numbers in files must not follow the user's locale; the tests check that under a
# German one.
if ! locale -a 2>/dev/null | grep -qix 'de_DE\.utf-\?8'; then
  localedef -i de_DE -f UTF-8 de_DE.UTF-8
fi
