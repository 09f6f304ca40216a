#!/usr/bin/env bash
# The game's threads under ThreadSanitizer: the mixer's device thread against the frame thread (streamed voices
# decoding outside the lock), the worker queue's jobs (the save, the audio read-ahead, the texture prefetch), and the
# log and trace written from several threads. A build of its own in build/tsan (ThreadSanitizer cannot share a build
# with the other sanitizers); any race fails the run.
# Usage: harness/tsan.sh [ctest -R regex]   (PEBBLE_JOBS limits the build and the test jobs)
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
# Whole suite names: a looser pattern picks up window tests, whose software GL driver runs threads the sanitizer
# cannot see into and reports as races.
suites='Mixer|StreamTest|OggDecode|AudioSourceTest|AudioManagerTest|PreloadLengthTest|AmbienceTest|SaveDataTest'
suites+='|RecordInMemoryTest|SettingsStoreTest|StoreFileTest|WorkerQueueTest|LogTest|TraceQuoting|FrameStatsTest'
suites+='|ResourcesTest|TextureLoaderTest'
filter=${1:-"^($suites)\\."}
jobs=${PEBBLE_JOBS:-$(nproc)}
export TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1  # the build runs the tests to list them
cmake -S . -B build/tsan -G Ninja --log-level=NOTICE -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPEBBLE_BENCH=OFF \
  -DPEBBLE_GLOB_CHECK=OFF -DCMAKE_C_FLAGS=-fsanitize=thread -DCMAKE_CXX_FLAGS=-fsanitize=thread \
  -DCMAKE_EXE_LINKER_FLAGS=-fsanitize=thread
ninja -C build/tsan -j "$jobs" pebbleton_tests
ctest --test-dir build/tsan --output-on-failure --no-tests=error -j"$jobs" -R "$filter"
