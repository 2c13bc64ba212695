#!/usr/bin/env bash
# Installs the Debian packages the project needs: scripts/setup.sh [--headless] [--test]
#   (none)      what building and playing the games need
#   --headless  and what playing them without a display needs (a virtual display, screenshots)
#   --test      and what testing, measuring and packaging add (scripts/test.sh uses it)
# Idempotent and non-interactive; runs as root or through sudo.
set -euo pipefail

play=(
  build-essential cmake pkg-config ninja-build
  libgtk-3-dev libcairo2-dev libpango1.0-dev libfontconfig-dev
  libpulse-dev libsndfile1-dev libmpg123-dev
  libx11-dev libxext-dev libwayland-dev
  fonts-noto-cjk
  x11-utils
)
headless=(
  xvfb xauth xdotool x11-apps imagemagick
)
test=(
  pulseaudio pulseaudio-utils
  pipewire pipewire-pulse wireplumber dbus-daemon  # the sound tests also run at PipeWire's server, beside PulseAudio
  gstreamer1.0-plugins-good gstreamer1.0-tools  # playbin: the plain player the sound is measured against
  libgtest-dev libgmock-dev libbenchmark-dev
  fonts-noto-core
  libxtst-dev
  openbox
  weston xwayland  # a private Wayland compositor, with XWayland beside it
  moon-lander xgalaga
  lame sox procps zlib1g-dev
  dpkg-dev desktop-file-utils appstream man-db lintian locales
  clang-14 libclang-rt-14-dev
  debhelper mmdebstrap autopkgtest  # the Debian source package and its full check, scripts/check_source_package.sh (not in CI)
)

packages=("${play[@]}")
for option in "$@"; do
  case "$option" in
    --headless) packages+=("${headless[@]}") ;;
    --test) packages+=("${headless[@]}" "${test[@]}") ;;
    *) echo "setup: unknown option '$option' (--headless, --test)" >&2; exit 2 ;;
  esac
done

sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then
  sudo_cmd=(sudo)
fi

missing=()
installed=$(dpkg-query -W -f='${Package} ${Status}\n' "${packages[@]}" 2>/dev/null || true)
for p in "${packages[@]}"; do
  if ! grep -qx "$p install ok installed" <<<"$installed"; then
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
