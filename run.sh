#!/usr/bin/env bash
# Installs what is missing, builds Quox and starts it.
set -euo pipefail
root="$(cd "$(dirname "$0")" && pwd)"
source "$root/tools/prepare.sh"
quox_install_packages
quox_build "$root"
cd "$root/build"
exec ./quox "$@"
