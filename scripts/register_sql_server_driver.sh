#!/usr/bin/env bash
# Registers Debian's FreeTDS ODBC driver (package tdsodbc) in the system's
# driver list under the name "SQL Server", the driver that the program's SQL
# Server connection string names, unless a driver of that name is registered
# already (a shop may have Microsoft's own driver under it).
#
#   register_sql_server_driver.sh           register when missing
#   register_sql_server_driver.sh --print   only print the entry it would write
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
template="$here/odbc/sql_server_freetds.ini"
name="SQL Server"

# The driver library, by absolute path, so that the entry does not depend on
# where the driver manager looks for bare names.
find_driver() {
  local d
  for d in /usr/lib/*-linux-gnu/odbc /usr/lib/odbc /usr/lib64 /usr/local/lib; do
    if [ -e "$d/libtdsodbc.so" ]; then
      echo "$d/libtdsodbc.so"
      return
    fi
  done
  if command -v dpkg >/dev/null; then dpkg -L tdsodbc 2>/dev/null | grep '/libtdsodbc\.so$' | head -n 1; fi
}

driver=$(find_driver)
if [ -z "$driver" ]; then
  echo "register_sql_server_driver: the FreeTDS ODBC driver (libtdsodbc.so, package tdsodbc) is not installed" >&2
  exit 1
fi
entry=$(sed -e "s|@DRIVER@|$driver|" "$template")

if [ "${1:-}" = "--print" ]; then
  printf '%s\n' "$entry"
  exit 0
fi

# The system list, not a list that a test run points the manager at.
unset ODBCSYSINI ODBCINSTINI
if odbcinst -q -d -n "$name" >/dev/null 2>&1; then
  echo "ODBC driver \"$name\" is registered already; left as it is."
  exit 0
fi

sudo_cmd=""
if [ "$(id -u)" -ne 0 ]; then sudo_cmd="sudo"; fi
tmp=$(mktemp)
trap 'rm -f "$tmp"' EXIT
printf '%s\n' "$entry" >"$tmp"
$sudo_cmd odbcinst -i -d -f "$tmp"
echo "ODBC driver \"$name\" registered: $driver"
