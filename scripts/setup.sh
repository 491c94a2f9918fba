#!/usr/bin/env bash
# Installs the Debian packages the panel needs to build, test and run.
# Safe to run again: only missing packages are installed.
set -euo pipefail

packages=(
    cmake g++ make pkg-config
    qt6-base-dev qt6-serialport-dev libqt6serialport6
    libsodium-dev
    fonts-liberation fonts-dejavu-core
    fp-utils xchm xdg-utils
    xvfb xauth xdotool x11-utils x11-apps imagemagick
    desktop-file-utils dpkg-dev file
    clang libclang-rt-14-dev llvm clang-tidy
    python3
    libhamlib-utils
    hamradio-files
)

missing=()
for p in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
        missing+=("$p")
    fi
done

if [ ${#missing[@]} -eq 0 ]; then
    exit 0
fi

sudo=()
if [ "$(id -u)" -ne 0 ]; then
    sudo=(sudo)
fi

echo "Installing: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
"${sudo[@]}" apt-get update -q
"${sudo[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
