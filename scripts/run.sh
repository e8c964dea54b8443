#!/usr/bin/env bash
# Installs what is missing, builds, and starts the desktop program.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/install-deps.sh
./scripts/build.sh build -DCMAKE_BUILD_TYPE=RelWithDebInfo

if [ ! -x build/diskwarden ]; then
  echo "The desktop program was not built (Qt 6 missing?); the command-line lister is build/diskwarden-list."
  exit 1
fi

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "No display found. Run the desktop program in a virtual display with:"
  echo "  xvfb-run -a build/diskwarden"
  echo "or list a directory without a window: build/diskwarden-list --help"
  exit 0
fi
exec build/diskwarden "$@"
