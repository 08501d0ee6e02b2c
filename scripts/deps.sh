#!/usr/bin/env bash
# Installs the Debian packages a group needs, only those missing.
# Usage: scripts/deps.sh build|run|test|art|measure ...
set -euo pipefail
declare -A groups=(
  [build]="build-essential cmake ninja-build pkg-config libgtest-dev libgmock-dev libbenchmark-dev
           libsdl2-dev libsdl2-mixer-dev libjpeg62-turbo-dev libfreetype-dev libpng-dev libsodium-dev libsqlite3-dev
           libavformat-dev libavcodec-dev libswscale-dev libswresample-dev libavutil-dev
           fonts-liberation fonts-dejavu-core python3"
  [run]="xdg-utils"
  [test]="clang clang-format libclang-rt-14-dev xvfb xauth xdotool ffmpeg"
  [art]="povray imagemagick espeak-ng sox python3-numpy python3-pil"
  [measure]="stockfish fairymax phalanx"
)
want=()
for g in "$@"; do
  for p in ${groups[$g]}; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || want+=("$p")
  done
done
[ ${#want[@]} -eq 0 ] && exit 0
sudo=""; [ "$(id -u)" -eq 0 ] || sudo="sudo"
echo "Installing: ${want[*]}" >&2
$sudo apt-get update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${want[@]}"
