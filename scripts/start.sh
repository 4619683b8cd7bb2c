#!/usr/bin/env bash
# Sets up a fresh machine, configures, builds the program (the window alone:
# no tests, benchmarks or corrisel-prep) and starts it.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/setup.sh"
"$root/scripts/build.sh" --target corrisel
exec "$root/build/src/ui/corrisel" "$@"
