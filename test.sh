#!/usr/bin/env bash
# Installs what is missing, builds Quox and runs every test. Tests that need
# a display start their own Xvfb, so no desktop is needed.
set -euo pipefail
root="$(cd "$(dirname "$0")" && pwd)"
source "$root/tools/prepare.sh"
quox_install_packages
quox_build "$root"
cd "$root/build"
# The frame budgets are not met yet on a software renderer; they run with
# ./bench.sh or `ctest -L budgets`, not in the default suite.
ctest --output-on-failure --parallel "$(nproc)" -LE budgets "$@"
