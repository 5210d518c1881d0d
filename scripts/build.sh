#!/usr/bin/env bash
# Configures and builds one flavour of Tavrel.
#   scripts/build.sh release   the program and tools (build/release)
#   scripts/build.sh release-pgo  the programs as shipped, profile-guided (build/release-pgo)
#   scripts/build.sh test      everything with AddressSanitizer + UndefinedBehaviorSanitizer (build/test)
#   scripts/build.sh fuzz      the libFuzzer targets with clang (build/fuzz)
set -euo pipefail
cd "$(dirname "$0")/.."
flavour=${1:-release}
jobs=${TAVREL_JOBS:-$(nproc)}

# Test programs are started during the build to list their cases: give them the same
# headless display and leak suppressions as the test run.
export QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen}
export LSAN_OPTIONS="suppressions=$PWD/scripts/lsan.supp:print_suppressions=0"

case "$flavour" in
  release)
    cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release -DTAVREL_WERROR=ON
    cmake --build build/release -j "$jobs" ;;
  release-pgo)
    # The programs compiled twice: first with counters, then, after the sample invoice
    # job has run on them, with what the run counted (GCC's profile-guided optimisation
    # inlines and lays out the road from ticket to PDF for the way it is taken: about a
    # tenth off an invoice batch). Both passes read the same sources, so the counts fit.
    # Different inlining makes the flow-based warnings see paths that cannot happen;
    # `release` keeps them as errors.
    dir=build/release-pgo
    profile="$PWD/$dir/profile"
    rm -rf "$profile"
    cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=Release -DTAVREL_WERROR=OFF -DTAVREL_BENCHMARKS=OFF \
          -DCMAKE_CXX_FLAGS="-fprofile-generate=$profile -fprofile-update=atomic" \
          -DCMAKE_EXE_LINKER_FLAGS="-fprofile-generate=$profile"
    cmake --build "$dir" -j "$jobs" --target tavrel-render
    scripts/pgo-train.sh "$dir/bin/tavrel-render"
    cmake -S . -B "$dir" -DCMAKE_CXX_FLAGS="-fprofile-use=$profile -fprofile-partial-training -Wno-missing-profile" \
          -DCMAKE_EXE_LINKER_FLAGS=""
    cmake --build "$dir" -j "$jobs" --target tavrel tavrel-render ;;
  test)
    cmake -S . -B build/test -G Ninja -DCMAKE_BUILD_TYPE=Debug -DTAVREL_WERROR=ON \
          -DTAVREL_SANITIZE=ON -DTAVREL_BENCHMARKS=ON -DCMAKE_CXX_FLAGS="-O1"
    cmake --build build/test -j "$jobs" ;;
  fuzz)
    CC=clang CXX=clang++ cmake -S . -B build/fuzz -G Ninja -DCMAKE_BUILD_TYPE=Debug \
          -DTAVREL_FUZZ=ON -DTAVREL_BENCHMARKS=OFF -DCMAKE_CXX_FLAGS="-O1"
    cmake --build build/fuzz -j "$jobs" --target all_fuzzers ;;
  *)
    echo "usage: scripts/build.sh release|release-pgo|test|fuzz" >&2; exit 2 ;;
esac
