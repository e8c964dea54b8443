#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need, and nothing when
# they are all present already (so a second run costs well under a second).
set -euo pipefail

packages=(
  cmake ninja-build g++ pkg-config
  qt6-base-dev qt6-base-dev-tools
  libgtest-dev libgmock-dev
  clang libclang-rt-14-dev
  fonts-liberation xvfb xauth xdg-utils
  attr time
  poppler-utils
  tzdata locales
  dbus at-spi2-core python3-pyatspi python3-gi gir1.2-atspi-2.0
)

# The tests read dates and times in these locales; they are compiled into the
# system's locale archive once.
locales_wanted=(de_DE en_US ja_JP ko_KR zh_CN)

sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then
  sudo_cmd=(sudo)
fi
export DEBIAN_FRONTEND=noninteractive

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
# The zones that count leap seconds (right/) come with tzdata up to Debian 12
# and in tzdata-legacy after it.
need_right=0
[ -d /usr/share/zoneinfo/right ] || need_right=1

if [ ${#missing[@]} -ne 0 ] || [ "$need_right" = 1 ]; then
  "${sudo_cmd[@]}" apt-get update -q
  if [ "$need_right" = 1 ] && apt-cache show tzdata-legacy >/dev/null 2>&1; then
    missing+=(tzdata-legacy)
  fi
  if [ ${#missing[@]} -ne 0 ]; then
    echo "Installing missing packages: ${missing[*]}"
    "${sudo_cmd[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
  fi
fi

installed_locales=$(locale -a 2>/dev/null | tr '[:upper:]' '[:lower:]')
for l in "${locales_wanted[@]}"; do
  lower=$(echo "$l" | tr '[:upper:]' '[:lower:]')
  if ! grep -qx "$lower.utf8" <<<"$installed_locales"; then
    echo "Generating the locale $l.UTF-8"
    # localedef warns about some definitions and says so in its status, though
    # the locale is made; whether it is there is checked just below.
    "${sudo_cmd[@]}" localedef -i "$l" -c -f UTF-8 -A /usr/share/locale/locale.alias "$l.UTF-8" || true
    if ! locale -a 2>/dev/null | tr '[:upper:]' '[:lower:]' | grep -qx "$lower.utf8"; then
      echo "install-deps.sh: could not make the locale $l.UTF-8" >&2
    fi
  fi
done
