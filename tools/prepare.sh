#!/usr/bin/env bash
# Sourced by run.sh, test.sh, bench.sh, package.sh and fuzz.sh; running it
# does nothing by itself. It defines the Debian packages that building,
# testing and packaging Quox need (QUOX_PACKAGES; a script may add its own,
# as fuzz.sh adds clang) and three functions each script calls as it needs:
# quox_install_packages installs those that are missing (as root, or through
# sudo), quox_build configures and builds Release into build/, and
# quox_build_sanitized the sanitizer build into build/sanitize (test.sh).
set -euo pipefail

QUOX_PACKAGES=(
  build-essential cmake pkg-config
  freeglut3-dev libglu1-mesa-dev libgl-dev libegl-dev libx11-dev libxrandr-dev
  libfreetype-dev libpng-dev fonts-dejavu-core
  libopenal-dev libsndfile1-dev libebur128-dev sox
  libsdl2-dev
  libavformat-dev libavcodec-dev libswscale-dev libavutil-dev ffmpeg
  libgtest-dev libgmock-dev libbenchmark-dev
  xvfb xauth xdotool x11-apps x11-utils x11-xserver-utils openbox imagemagick desktop-file-utils strace
  lintian appstream groff-base
)

quox_install_packages() {
  local missing=()
  local p
  for p in "${QUOX_PACKAGES[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
      missing+=("$p")
    fi
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "Installing missing packages: ${missing[*]}"
  local sudo=""
  if [ "$(id -u)" -ne 0 ]; then
    command -v sudo >/dev/null || { echo "error: need root or sudo to install: ${missing[*]}" >&2; exit 1; }
    sudo="sudo"
  fi
  $sudo env DEBIAN_FRONTEND=noninteractive apt-get update -qq
  $sudo env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}" </dev/null
}

quox_build() {
  local root="$1"
  cmake -S "$root" -B "$root/build" -DCMAKE_BUILD_TYPE=Release >/dev/null
  cmake --build "$root/build" --parallel "$(nproc)"
}

# The same sources again with AddressSanitizer and UndefinedBehaviorSanitizer
# (gcc's, so nothing more to install), in build/sanitize. Only the unit and
# GL tests are registered there. An optional second argument limits the
# parallel jobs (default: one per core).
quox_build_sanitized() {
  local root="$1" jobs="${2:-$(nproc)}"
  cmake -S "$root" -B "$root/build/sanitize" -DCMAKE_BUILD_TYPE=Release -DQUOX_SANITIZE=ON >/dev/null
  cmake --build "$root/build/sanitize" --parallel "$jobs"
}
