#!/usr/bin/env bash
# Builds the Debian package of PravexNFe (build/pravexnfe_VERSION_ARCH.deb) and checks it with lintian.
# Install it with:  sudo apt install ./build/pravexnfe_*.deb
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
BUILD="${BUILD_DIR:-$ROOT/build}"
bash "$ROOT/scripts/setup.sh" --deps
cmake -S "$ROOT" -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$BUILD" -j "$(nproc)" --target pravexnfe pravexnfe-cli manpages demo_database
(cd "$BUILD" && cpack -G DEB >/dev/null)
DEB="$(ls -t "$BUILD"/pravexnfe_*.deb | head -n1)"
lintian --fail-on error "$DEB"
echo "package=$DEB"
