#!/usr/bin/env bash
# Rewrites the kept screenshots that the density tests compare with (app/tests/density/), taken
# from the program of the given build folder (default build/release). Look at every picture
# before committing it.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build/release}
YINBIAO_UPDATE_SCREENSHOTS=1 exec bash scripts/with-desktop.sh \
  ctest --test-dir "$build" -R '^Dpi/Density\.' --output-on-failure
