#!/usr/bin/env bash
# Installs what is missing, builds the game (release) and runs it. With no arguments it plays the scripted menu
# flow headless; any arguments go to the game (see `game --help`).
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
bash tools/install-deps.sh
cmake --preset release >/dev/null
cmake --build --preset release -j "$(nproc)" --target game_main
if [ $# -eq 0 ]; then
  set -- --headless --script assets/scripts/menu_flow.txt
fi
exec build/release/app/game "$@"
