#!/usr/bin/env bash
# Installs the Debian packages the panel needs to build, test and run
# (bash scripts/setup.sh), or only those that making its Debian package needs
# (bash scripts/setup.sh package). Safe to run again: only missing packages
# are installed.
set -euo pipefail

# What building the panel and its help file needs...
build_packages=(
    cmake g++ make pkg-config
    qt6-base-dev qt6-serialport-dev libqt6serialport6 libxcb1-dev
    qt6-l10n-tools
    libsodium-dev
    libhamlib-dev
    libnetcdf-dev
    fp-utils
)
# ...and running it: the fonts it draws with, what opens the help and links,
# Qt's own texts (standard buttons, the command line's help) in other languages,
# GSHHG's coastlines and borders for the world map.
run_packages=(fonts-liberation fonts-dejavu-core xchm xdg-utils qt6-translations-l10n
    gmt-gshhg-low)

case "${1:-all}" in
package)
    # scripts/package.sh: the build, Debian's flags and packing tools, lintian.
    packages=("${build_packages[@]}" dpkg-dev binutils file gzip lintian)
    ;;
all)
    # Everything: the build, the tests (Xvfb, xdotool, a window manager, validators for the
    # desktop entry, the AppStream file and the manual pages, Hamlib's
    # clients, PROJ's proj for the map's projection), the sanitizer and fuzz
    # builds, clang-tidy, and lld, which links the test programs faster.
    packages=("${build_packages[@]}" "${run_packages[@]}"
        xvfb xauth xdotool x11-utils x11-apps imagemagick openbox
        desktop-file-utils appstream man-db dpkg-dev file
        clang libclang-rt-14-dev llvm clang-tidy lld
        python3
        libhamlib-utils hamradio-files proj-bin
    )
    ;;
*)
    echo "setup.sh: unknown set '$1' (all, package)" >&2
    exit 2
    ;;
esac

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
