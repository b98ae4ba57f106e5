#!/usr/bin/env bash
# Installs what is missing, builds the game (release) and runs it. With no arguments it opens the game's window
# when there is a display, and otherwise plays the scripted menu flow headless; any arguments go to the game
# (see `game --help`).
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
bash tools/install-deps.sh
cmake --preset release >/dev/null
cmake --build --preset release -j "$(nproc)" --target game_main
if [ $# -eq 0 ] && [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "run: no display found; playing the scripted menu flow headless (pass --help for the options)"
  set -- --headless --script assets/scripts/menu_flow.txt
fi
exec build/release/app/game "$@"
