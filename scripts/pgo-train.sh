#!/usr/bin/env bash
# The run whose counts guide the shipped build (scripts/build.sh release-pgo): the sample
# invoice job through the counting tavrel-render, a few times over, to PDF in a folder
# of its own. Nothing of samples/ is changed.
set -euo pipefail
cd "$(dirname "$0")/.."
program=$(realpath "$1")
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
export QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen}
for _ in 1 2 3 4 5; do
  (cd samples/faktura && "$program" --out "$out" faktura.prn > /dev/null)
done
