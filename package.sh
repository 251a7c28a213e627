#!/usr/bin/env bash
# Installs what is missing, builds Quox, makes the Debian package
# build/quox_<version>_<arch>.deb with CPack and checks it.
# Then install it with:  sudo apt install ./build/quox_*.deb
set -euo pipefail
root="$(cd "$(dirname "$0")" && pwd)"
source "$root/tools/prepare.sh"
quox_install_packages
quox_build "$root"
cd "$root/build"
rm -f quox_*.deb
cpack -G DEB
deb=(quox_*.deb)
bash "$root/tests/package/check_deb.sh" "${deb[0]}"
# apt must be able to resolve every dependency from the archive.
apt-get install --simulate "./${deb[0]}" >/dev/null
echo "built $root/build/${deb[0]} ($(stat -c %s "${deb[0]}") bytes)"
