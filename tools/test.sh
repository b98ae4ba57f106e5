#!/usr/bin/env bash
# Installs what is missing, builds every test with AddressSanitizer and UndefinedBehaviorSanitizer, checks the
# formatting and runs all tests, then the threaded modules under ThreadSanitizer; then builds everything
# again with clang (the fuzz preset), runs the tests of that build and runs every fuzz target for a short
# while from its corpus. Exits non-zero on any failure.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
bash tools/install-deps.sh
# No sound card, no display: OpenAL's null output, SDL's dummy audio and offscreen video (GL through EGL).
export ALSOFT_DRIVERS=null SDL_AUDIODRIVER=dummy SDL_VIDEODRIVER=offscreen
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"
bash tools/check-format.sh
cmake --preset sanitize
cmake --build --preset sanitize -j "$(nproc)"
ctest --preset sanitize -j "$(nproc)"

# The modules with worker threads (web requests, audio) again under ThreadSanitizer, in build/tsan.
cmake --preset tsan
cmake --build --preset tsan -j "$(nproc)"
ctest --preset tsan -j "$(nproc)"

# clang build: the same tests, plus the fuzz targets (FUZZ_SECONDS each, all targets at once).
cmake --preset fuzz
cmake --build --preset fuzz -j "$(nproc)"
ctest --preset fuzz -j "$(nproc)"
bash tools/fuzz.sh "${FUZZ_SECONDS:-15}"
