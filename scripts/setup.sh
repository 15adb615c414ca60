# Sourced by scripts/run and scripts/test: installs the Debian packages the build needs.
oceliva_packages=(cmake ninja-build g++ clang pkg-config libsdl2-dev libepoxy-dev zlib1g-dev
  libjpeg-dev libfreetype-dev libfontconfig-dev fonts-dejavu-core libgtest-dev libgmock-dev
  libbenchmark-dev libx11-dev libxext-dev libxrandr-dev libxinerama-dev libxres-dev libwayland-dev libwayland-bin
  wayland-protocols libgl-dev xvfb xserver-xephyr x11-utils x11-xserver-utils xdotool libgl1-mesa-dri weston twm openbox
  sway grim jq xwayland)

oceliva_install() {
  local missing=()
  for p in "${oceliva_packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  if [ "$(id -u)" -eq 0 ]; then
    echo "Installing: ${missing[*]}"
    apt-get update -qq && DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "${missing[@]}" >/dev/null
  else
    echo "Missing packages. Run: sudo apt-get install -y ${missing[*]}" >&2
    return 1
  fi
}

oceliva_configure() {  # oceliva_configure <build dir> [cmake args...]
  local dir=$1; shift
  cmake -S "$oceliva_root" -B "$oceliva_root/$dir" -G Ninja "$@" >/dev/null
}

oceliva_root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
