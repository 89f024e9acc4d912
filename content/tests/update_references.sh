#!/usr/bin/env bash
# Redraws the opening pictures of the default lessons into content/tests/reference/.
# Look at each changed image before committing it.
set -euo pipefail
cd "$(dirname "$0")/../.."
cmake --build build/release --target yinbiao_content_tests -j2
YINBIAO_UPDATE_REFERENCES=1 ./build/release/content/tests/yinbiao_content_tests --gtest_filter='Lessons/DefaultLesson.OpensAsItsReferencePictureShows/*'
git status --short content/tests/reference
