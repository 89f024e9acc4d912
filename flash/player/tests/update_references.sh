#!/usr/bin/env bash
# Redraws every reference image of the player tests into flash/player/tests/reference/.
# Look at each changed image before committing it.
set -euo pipefail
cd "$(dirname "$0")/../../.."
cmake --build build/release --target flash_player_tests -j2
YINBIAO_UPDATE_REFERENCES=1 QT_QPA_PLATFORM=offscreen ./build/release/flash/player/tests/flash_player_tests --gtest_filter='Cases/PlayerRender.*'
git status --short flash/player/tests/reference
