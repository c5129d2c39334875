#!/usr/bin/env bash
# Sets up, builds and starts the game.
set -euo pipefail
cd "$(dirname "$0")"
scripts/setup

# build/.played is as old as the start of the last build that succeeded. When no file of
# the checkout, no installed package, no build setting and no baked folder is newer, that
# build still stands and the game starts at once; otherwise the build decides.
stamp=build/.played
changed() {
  [ -f "$stamp" ] && [ -x build/shambler ] && [ -f build/assets/manifest.txt ] || return 0
  local outside=()
  [ -f /var/lib/dpkg/status ] && outside+=(/var/lib/dpkg/status)
  [ -n "$(find . "${outside[@]}" \( -path ./.git -o -path './build*' \) -prune -o -newer "$stamp" -print -quit)" ] ||
    [ -n "$(find build/CMakeCache.txt build/assets \( -type f -name CMakeCache.txt -o -type d \) -newer "$stamp" -print -quit)" ]
}
if changed; then
  # Configured already (and the presets older than that): the build configures itself
  # again when a CMakeLists changes.
  [ -f build/CMakeCache.txt ] && [ build/CMakeCache.txt -nt CMakePresets.json ] ||
    cmake --preset default >/dev/null
  touch "$stamp.next"
  cmake --build --preset default -j"$(nproc)" --target shambler
  mv "$stamp.next" "$stamp"
fi
exec build/shambler "$@"
