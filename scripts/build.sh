#!/usr/bin/env bash
# Configures and builds into build/: every target, or with --target NAME only
# that one and what it needs. Other arguments go to cmake's configure step.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
target=()
configure=()
while [ $# -gt 0 ]; do
  case "$1" in
    --target)
      [ $# -ge 2 ] || { echo "usage: $0 [--target NAME] [cmake configure arguments]" >&2; exit 2; }
      target=(--target "$2")
      shift 2
      ;;
    *) configure+=("$1"); shift ;;
  esac
done
generator=()
if command -v ninja >/dev/null 2>&1; then generator=(-G Ninja); fi
if [ ! -f build/CMakeCache.txt ]; then
  cmake -S . -B build "${generator[@]}" "${configure[@]}"
elif [ ${#configure[@]} -gt 0 ]; then
  cmake -S . -B build "${configure[@]}"
fi
cmake --build build "${target[@]}" -j "${CORRISEL_JOBS:-$(nproc)}"
