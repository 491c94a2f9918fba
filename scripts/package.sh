#!/usr/bin/env bash
# Makes the Debian package: installs what is missing, builds in Release only
# what the package installs (no tests, no benchmarks) with the flags Debian
# builds its own packages with, every hardening feature on (fortify, stack
# protector, relro, bind-now, PIE), packs it with CPack, and checks the .deb
# with lintian, which must report no error and no warning.
#
#   bash scripts/package.sh [--no-setup]
#
# OMBREL_PACKAGE_BUILD_DIR (build-package) chooses the build folder; the
# package is left there. Install it with
#   sudo apt-get install ./build-package/ombrelbeam_<version>_<arch>.deb
set -euo pipefail
cd "$(dirname "$0")/.."

setup=1
while [ $# -gt 0 ]; do
    case "$1" in
    --no-setup) setup=0; shift ;;
    -h | --help) sed -n '2,13p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
    *) echo "package.sh: unknown argument $1" >&2; exit 2 ;;
    esac
done

if [ "$setup" -eq 1 ]; then
    bash scripts/setup.sh package
fi

jobs=$(nproc 2>/dev/null || echo 2)
build=${OMBREL_PACKAGE_BUILD_DIR:-build-package}

# dpkg-buildflags gives the flags of a Debian package build; CMake reads
# CXXFLAGS and LDFLAGS when it configures a fresh build folder. CMake does not
# read CPPFLAGS (where _FORTIFY_SOURCE is), so they go with CXXFLAGS.
export DEB_BUILD_MAINT_OPTIONS=hardening=+all
CXXFLAGS="$(dpkg-buildflags --get CPPFLAGS) $(dpkg-buildflags --get CXXFLAGS)"
LDFLAGS=$(dpkg-buildflags --get LDFLAGS)
export CXXFLAGS LDFLAGS
echo "CXXFLAGS: $CXXFLAGS"
echo "LDFLAGS:  $LDFLAGS"

cmake --preset package -B "$build" --fresh >/dev/null
cmake --build "$build" -j "$jobs"
rm -f "$build"/ombrelbeam_*.deb
(cd "$build" && cpack -G DEB)

debs=("$build"/ombrelbeam_*.deb)
if [ ${#debs[@]} -ne 1 ] || [ ! -f "${debs[0]}" ]; then
    echo "package.sh: expected one package in $build, found: ${debs[*]}" >&2
    exit 1
fi
deb=${debs[0]}

echo
echo "lintian $deb:"
# Errors and warnings fail the build; information and pedantic tags are
# shown with lintian -i --pedantic.
status=0
lintian --fail-on error,warning "$deb" || status=$?
if [ "$status" -ne 0 ]; then
    echo "package.sh: lintian found errors or warnings in $deb" >&2
    exit 1
fi
echo "lintian: no error, no warning"
echo
echo "Package: $deb"
echo "Install it with: sudo apt-get install ./$deb"
