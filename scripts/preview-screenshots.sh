#!/usr/bin/env bash
# Takes pictures of the preview window with a two-page invoice under a virtual display
# (Xvfb) and writes them to build/<flavour>/screenshots/ (never into the repository).
#   scripts/preview-screenshots.sh [test|release]
set -euo pipefail
cd "$(dirname "$0")/.."
flavour=${1:-test}
build=build/$flavour
cmake --build "$build" --target preview_screenshots
mkdir -p "$build/screenshots"
export LSAN_OPTIONS="suppressions=$PWD/scripts/lsan.supp:print_suppressions=0"
unset QT_QPA_PLATFORM
xvfb-run -a -s "-screen 0 1280x1024x24" "$build/bin/preview_screenshots" "$build/screenshots"
