#!/usr/bin/env bash
# Installs what the build needs on Debian, only what is missing; further packages may be named as arguments.
set -euo pipefail
packages=(cmake ninja-build g++ pkg-config
          qt6-base-dev qt6-webengine-dev qt6-tools-dev qt6-tools-dev-tools qt6-documentation-tools
          libboost-regex-dev libicu-dev libgl-dev fonts-noto-cjk
          tzdata nodejs node-acorn python3 python3-icalendar
          qt6-translations-l10n
          desktop-file-utils appstream shared-mime-info dpkg-dev lintian "$@")
missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
    sudo=""
    [ "$(id -u)" -eq 0 ] || sudo="sudo"
    export DEBIAN_FRONTEND=noninteractive
    $sudo apt-get update
    $sudo apt-get install -y --no-install-recommends "${missing[@]}"
fi
