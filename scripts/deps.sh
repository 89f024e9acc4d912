#!/usr/bin/env bash
# Installs the Debian 12 packages that building, running and testing yinbiao need.
# Packages already installed are skipped, so a second run does nothing and needs no network.
set -euo pipefail
packages=(
  build-essential cmake ninja-build pkg-config git
  qt6-base-dev qt6-multimedia-dev libqt6svg6 qt6-qpa-plugins
  zlib1g-dev liblzma-dev libjpeg62-turbo-dev libmpg123-dev libsndfile1-dev libmp3lame-dev libfreetype-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  fonts-liberation fonts-wqy-zenhei fonts-dejavu-core
  xvfb xauth xdotool x11-utils imagemagick libx11-dev
  pulseaudio pulseaudio-utils sox libsox-fmt-base lame espeak-ng
  clang libclang-rt-14-dev
  dpkg-dev file lintian desktop-file-utils appstream
)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi
echo "installing: ${missing[*]}" >&2
SUDO=""
[ "$(id -u)" -eq 0 ] || SUDO=sudo
$SUDO apt-get update -qq
DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
