#!/usr/bin/env bash
# Installs what the build needs on a fresh Debian 12 machine and fetches the
# Dear ImGui sources. Idempotent; prints nothing when everything is present.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=${LF_BUILD_DIR:-$root/build}

packages=(
  build-essential cmake ninja-build pkg-config dpkg-dev ccache
  libglfw3-dev libgl-dev libgl1-mesa-dri
  libgtest-dev libbenchmark-dev libtbb-dev
  fonts-roboto-unhinted
  xvfb xauth xdotool x11-apps zenity python3
  python3-dev pybind11-dev python3-numpy python3-scipy python3-pytest python3-distributed
  python3-matplotlib python3-pandas python3-nbclient python3-ipykernel
  clang libclang-rt-14-dev
  libcairo2-dev nlohmann-json3-dev libdime-dev python3-ezdxf libocct-data-exchange-dev
  librsvg2-bin poppler-utils libxml2-utils shared-mime-info xdg-utils desktop-file-utils libglib2.0-bin
)

as_root() {
  if [ "$(id -u)" = 0 ]; then "$@"; else sudo "$@"; fi
}

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "setup: installing ${missing[*]}"
  as_root apt-get update -qq
  as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi

"$root/tools/fetch-imgui.sh" "$build/third_party"
