#!/usr/bin/env bash
# Installs what is missing, builds the whole project with AddressSanitizer and
# UndefinedBehaviorSanitizer, and runs every test. Any sanitizer report fails the run.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/setup.sh

BUILD=build/test
cmake -S . -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTRINKORA_SANITIZE=ON \
  -DTRINKORA_BUILD_TESTS=ON -DTRINKORA_BUILD_BENCH=ON >/dev/null
cmake --build "$BUILD" -j "$(nproc)"

# intercept_tls_get_addr=0: this compiler's sanitizer runtime can mistake a dynamic TLS block
# of a thread for an old glibc layout and read past it, so the leak checker's tracer crashes
# at exit now and then (a crash, not a leak report) in programs whose threads use dynamic TLS.
export ASAN_OPTIONS="abort_on_error=1:detect_leaks=1:strict_string_checks=1:detect_stack_use_after_return=1:intercept_tls_get_addr=0"
export LSAN_OPTIONS="suppressions=$PWD/scripts/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"
export QT_QPA_PLATFORM=offscreen
ctest --test-dir "$BUILD" -j "$(nproc)" --output-on-failure --timeout 600
