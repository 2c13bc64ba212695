#!/usr/bin/env bash
# Installs every Debian package the project needs to build, run and test.
# Idempotent and non-interactive; runs as root or through sudo.
set -euo pipefail

packages=(
  build-essential cmake pkg-config ninja-build
  libgtk-3-dev libcairo2-dev libpango1.0-dev libfontconfig-dev
  libpulse-dev libsndfile1-dev libmpg123-dev
  pulseaudio pulseaudio-utils
  gstreamer1.0-plugins-good gstreamer1.0-tools  # playbin: the plain player the sound is measured against
  libgtest-dev libgmock-dev libbenchmark-dev
  fonts-noto-cjk fonts-noto-core
  libx11-dev libxext-dev libxtst-dev
  xvfb xauth xdotool x11-utils x11-apps openbox imagemagick
  moon-lander xgalaga
  lame sox procps zlib1g-dev
  dpkg-dev desktop-file-utils appstream man-db lintian
  clang-14 libclang-rt-14-dev
  debhelper mmdebstrap autopkgtest  # the Debian source package and its full check, scripts/check_source_package.sh (not in CI)
)

sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then
  sudo_cmd=(sudo)
fi

missing=()
for p in "${packages[@]}"; do
  if [ "$(dpkg-query -W -f='${Status}' "$p" 2>/dev/null || true)" != "install ok installed" ]; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  echo "setup: all packages present"
  exit 0
fi

echo "setup: installing ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
"${sudo_cmd[@]}" apt-get update -q
"${sudo_cmd[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends "${missing[@]}"
