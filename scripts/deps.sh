#!/usr/bin/env bash
# Installs the Debian packages the build, the tests and the demo need, where missing (clang and its
# fuzzer runtime for the fuzz build).
set -euo pipefail
packages=(
  build-essential cmake pkg-config ninja-build ccache
  clang libclang-rt-dev
  libgtest-dev libgmock-dev
  zlib1g-dev libminizip-dev libboost-regex-dev
  libcairo2-dev libfreetype-dev libfontconfig-dev libpng-dev libjpeg62-turbo-dev libxml2-dev libxml2-utils
  fonts-dejavu-core fonts-liberation2 fonts-droid-fallback
  tzdata libicu-dev locales
  zip unzip python3 libxlsxwriter-dev
  libcups2
  nlohmann-json3-dev
  libx11-dev libxext-dev libxrandr-dev libxinerama-dev libxtst-dev
  xvfb xauth x11-xkb-utils xclip
  twm xfonts-base
)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if ((${#missing[@]})); then
  echo "Installing: ${missing[*]}"
  apt-get update -qq
  DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
# The locales of the viewer's users, for the demo and for running the programs by hand. The tests
# do not use these: the build makes their locales in its own folder (cmake/test_locales.cmake)
# with localedef, which reads the locales package's sources.
for name in pl_PL de_DE en_US en_GB sv_SE; do
  if ! locale -a 2>/dev/null | grep -qix "${name}.utf8"; then
    echo "Generating the ${name}.UTF-8 locale"
    localedef -i "$name" -c -f UTF-8 -A /usr/share/locale/locale.alias "${name}.UTF-8"
  fi
done
