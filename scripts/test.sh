#!/usr/bin/env bash
# Sets up a fresh machine, builds, and runs every test.
#
#   scripts/test.sh              the usual run, in build/
#   scripts/test.sh --sanitize   (or CORRISEL_SANITIZE=1) builds into build-asan/
#                                with AddressSanitizer and UndefinedBehaviorSanitizer
#                                and runs the suite there
#
# CORRISEL_JOBS sets the number of build and test jobs (default: every core).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)

sanitize=${CORRISEL_SANITIZE:-0}
for arg in "$@"; do
  case "$arg" in
    --sanitize) sanitize=1 ;;
    *) echo "usage: $0 [--sanitize]" >&2; exit 2 ;;
  esac
done
jobs=${CORRISEL_JOBS:-$(nproc)}

"$root/scripts/setup.sh"
export QT_QPA_PLATFORM=offscreen

if [ "$sanitize" = "1" ]; then
  dir="$root/build-asan"
  flags="-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined"
  generator=()
  if command -v ninja >/dev/null 2>&1; then generator=(-G Ninja); fi
  cmake -S "$root" -B "$dir" "${generator[@]}" -DCMAKE_BUILD_TYPE=Debug -DCORRISEL_BENCH=OFF \
    -DCMAKE_CXX_FLAGS="$flags" -DCMAKE_C_FLAGS="$flags" \
    -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address,undefined"
  cmake --build "$dir" -j "$jobs"
  # Leaks inside the system's font libraries (Qt's font database) are theirs.
  export LSAN_OPTIONS="suppressions=$root/scripts/sanitize/lsan.supp:print_suppressions=0"
  # The X11 keymap library reads past a string of the X server's reply with
  # strndup when the window starts on a real display (the window tests under
  # Xvfb); that read is the system library's, so strndup is not checked.
  export ASAN_OPTIONS="detect_leaks=1:strict_string_checks=1:detect_stack_use_after_return=1:intercept_strndup=0"
  export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
  cd "$dir"
else
  CORRISEL_JOBS="$jobs" "$root/scripts/build.sh"
  cd "$root/build"
fi
ctest --output-on-failure -j "$jobs" --timeout 900
