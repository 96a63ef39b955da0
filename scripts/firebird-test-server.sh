#!/usr/bin/env bash
# A private Firebird server for the tests: its own configuration, security database, lock folder
# and port, run as the current user (no system service involved).
#   scripts/firebird-test-server.sh start DIR PORT PASSWORD   start it (SYSDBA gets PASSWORD)
#   scripts/firebird-test-server.sh stop DIR                  stop the server started in DIR
set -euo pipefail
FB_ROOT=/usr/lib/x86_64-linux-gnu/firebird/3.0
FB_SERVER=/usr/sbin/firebird
SECURITY_SQL=/usr/share/firebird/3.0/security.sql

start() {
  local dir="$1" port="$2" password="$3"
  stop "$dir" 2>/dev/null || true
  rm -rf "$dir"
  mkdir -p "$dir/root" "$dir/lock" "$dir/data"
  dir="$(cd "$dir" && pwd)"
  for entry in plugins intl lib UDF firebird.msg plugins.conf; do
    ln -s "$FB_ROOT/$entry" "$dir/root/$entry"
  done
  : > "$dir/root/databases.conf"
  cat > "$dir/root/firebird.conf" <<CONF
RemoteServicePort = $port
RemoteBindAddress = 127.0.0.1
IpcName = pravexnfe-test-$port
ServerMode = Super
GuardianOption = 0
SecurityDatabase = $dir/security3.fdb
AuthServer = Srp
UserManager = Srp
WireCrypt = Enabled
DatabaseAccess = Full
CONF
  # The security database, made embedded with the private configuration.
  {
    echo "CREATE DATABASE '$dir/security3.fdb' USER 'SYSDBA';"
    cat "$SECURITY_SQL"
    echo "CREATE USER SYSDBA PASSWORD '$password' USING PLUGIN Srp;"
    echo "COMMIT;"
  } | FIREBIRD="$dir/root" FIREBIRD_LOCK="$dir/lock" isql-fb -q -bail >/dev/null

  FIREBIRD="$dir/root" FIREBIRD_LOCK="$dir/lock" setsid "$FB_SERVER" >"$dir/server.log" 2>&1 &
  echo $! > "$dir/server.pid"
  for _ in $(seq 1 100); do
    if echo "SELECT 1 FROM RDB\$DATABASE;" | isql-fb -q -user SYSDBA -password "$password" \
         "127.0.0.1/$port:$dir/security3.fdb" >/dev/null 2>&1; then
      echo "firebird test server on 127.0.0.1/$port (pid $(cat "$dir/server.pid"))"
      return 0
    fi
    sleep 0.1
  done
  echo "firebird test server did not start; log:" >&2
  cat "$dir/server.log" >&2 || true
  return 1
}

stop() {
  local dir="$1"
  [ -f "$dir/server.pid" ] || return 0
  local pid; pid="$(cat "$dir/server.pid")"
  kill "$pid" 2>/dev/null || true
  for _ in $(seq 1 50); do
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
  done
  kill -9 "$pid" 2>/dev/null || true
  rm -f "$dir/server.pid"
}

case "${1:-}" in
  start) [ $# -eq 4 ] || { echo "usage: $0 start DIR PORT PASSWORD" >&2; exit 2; }; start "$2" "$3" "$4" ;;
  stop)  [ $# -eq 2 ] || { echo "usage: $0 stop DIR" >&2; exit 2; }; stop "$2" ;;
  *) echo "usage: $0 start DIR PORT PASSWORD | stop DIR" >&2; exit 2 ;;
esac
