#!/usr/bin/env bash
# Builds the benchmark in a Release build (build-bench/) and runs it: the
# packet engine on large generated packets against unzip/zip on the same
# data, and the viewer and message list on the largest conference against
# reading the same bytes directly. Arguments go to ovbench: --runs N,
# --strict (exit 1 when a budget fails).
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/setup.sh

BUILD=${OVQWK_BENCH_BUILD:-build-bench}
cmake -S . -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=Release -DOVQWK_TESTS=OFF >/dev/null
cmake --build "$BUILD" --target ovbench -j "$(nproc)"

export QT_QPA_PLATFORM=offscreen
"$BUILD/bin/ovbench" "$@"
