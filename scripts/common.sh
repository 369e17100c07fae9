# Shared set-up for scripts/play and scripts/test: install what is missing, configure, build.
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$ROOT"

install_missing_packages() {
  local missing=()
  while read -r pkg; do
    pkg="${pkg%%#*}"
    pkg="$(echo "$pkg" | tr -d '[:space:]')"
    [ -z "$pkg" ] && continue
    if ! dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q "install ok installed"; then
      missing+=("$pkg")
    fi
  done <"$ROOT/scripts/packages.txt"
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "Installing missing packages: ${missing[*]}"
  local sudo=""
  if [ "$(id -u)" -ne 0 ]; then sudo="sudo"; fi
  $sudo env DEBIAN_FRONTEND=noninteractive apt-get update -q
  $sudo env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends "${missing[@]}"
}

# build_game TYPE DIR [TARGET...]: every target when none is named.
build_game() {
  local type="${1:-Release}" dir="${2:-build}"
  shift $(($# < 2 ? $# : 2))
  local jobs targets=()
  jobs="$(nproc 2>/dev/null || echo 2)"
  for t in "$@"; do targets+=(--target "$t"); done
  cmake -S "$ROOT" -B "$ROOT/$dir" -DCMAKE_BUILD_TYPE="$type" >/dev/null
  cmake --build "$ROOT/$dir" -j "$jobs" "${targets[@]}"
}
