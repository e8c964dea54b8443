#!/usr/bin/env bash
# Installs what is missing, builds, and starts the desktop program.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/install-deps.sh
./scripts/build.sh build -DCMAKE_BUILD_TYPE=RelWithDebInfo

if [ ! -x build/diskwarden ]; then
  echo "Built the core library${DW_CLI:+ and diskwarden-list}; the desktop program is not part of this build yet."
  if [ -x build/diskwarden-list ]; then
    echo "Try the command-line lister: build/diskwarden-list --help"
  fi
  exit 0
fi

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "No display found. Run the desktop program in a virtual display with:"
  echo "  xvfb-run -a build/diskwarden"
  echo "or list a directory without a window: build/diskwarden-list --help"
  exit 0
fi
exec build/diskwarden "$@"
