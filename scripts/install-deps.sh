#!/usr/bin/env bash
# Installs every Debian package the build and the tests need. Safe to run again.
set -euo pipefail

PACKAGES=(
  build-essential cmake ninja-build pkg-config git clang lld libclang-rt-14-dev
  googletest libgtest-dev libgmock-dev libbenchmark-dev
  qt6-base-dev qt6-base-dev-tools qt6-websockets-dev qt6-multimedia-dev libqt6opengl6-dev qt6-image-formats-plugins
  qtkeychain-qt6-dev gnome-keyring dbus libgl-dev
  libzip-dev zlib1g-dev libssl-dev openssl ca-certificates libgmp-dev libicu-dev
  libpng-dev libjpeg62-turbo-dev libgif-dev libfreetype-dev fonts-quicksand fonts-material-design-icons-iconfont
  libfluidsynth-dev timgm6mb-soundfont nlohmann-json3-dev
  openjdk-17-jdk-headless ecj zip unzip
  xvfb xauth xdotool x11-utils at-spi2-core desktop-file-utils
  tigervnc-standalone-server x11vnc websockify x11-xserver-utils libx11-dev
  pulseaudio
)

missing=()
for p in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi
SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO=sudo; fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -q
$SUDO apt-get install -y -q --no-install-recommends "${missing[@]}"
