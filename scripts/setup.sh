#!/usr/bin/env bash
# Installs the Debian packages that building, running and testing need,
# when any of them is missing.
set -euo pipefail

packages=(build-essential cmake ninja-build pkg-config git
  libsqlite3-dev unixodbc-dev libsqliteodbc odbcinst tdsodbc
  qt6-base-dev fonts-thai-tlwg xvfb
  libgtest-dev googletest libbenchmark-dev)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  sudo_cmd=""
  if [ "$(id -u)" -ne 0 ]; then sudo_cmd="sudo"; fi
  $sudo_cmd apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo_cmd apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# SQL Server mode: the FreeTDS driver under the name "SQL Server".
"$(dirname "$0")/register_sql_server_driver.sh"
