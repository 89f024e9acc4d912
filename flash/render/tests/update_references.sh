#!/usr/bin/env bash
# Redraws every reference image of the render tests into flash/render/tests/reference/.
# Look at each changed image before committing it.
set -euo pipefail
cd "$(dirname "$0")/../../.."
cmake --build build/release --target flash_render_tests -j2
YINBIAO_UPDATE_REFERENCES=1 QT_QPA_PLATFORM=offscreen ./build/release/flash/render/tests/flash_render_tests --gtest_filter='Cases/RenderReference.*'
git status --short flash/render/tests/reference
