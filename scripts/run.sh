#!/usr/bin/env bash
# Installs what is missing, builds Trinkora and Assocet (Release) and starts Trinkora. Extra
# arguments go to the program (an .orn document to open).
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/setup.sh

BUILD=build/release
cmake -S . -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=Release -DTRINKORA_BUILD_TESTS=OFF \
  -DTRINKORA_BUILD_BENCH=OFF >/dev/null
cmake --build "$BUILD" -j "$(nproc)" --target Trinkora Assocet
exec "$BUILD/bin/Trinkora" "$@"
