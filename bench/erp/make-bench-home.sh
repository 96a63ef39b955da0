#!/usr/bin/env bash
# Makes DIR the benchmark's base folder: the demo ERP database (scripts/make-demo-home.sh) filled with
# the 50-item order of ../fifty-item-order.sql and bench-orders.sql. DIR/READY marks a finished folder; the benchmark reuses it and calls this only once.
set -euo pipefail
HERE="$(cd "$(dirname "$0")" && pwd)"
ROOT="$(cd "$HERE/../.." && pwd)"
[ $# -eq 1 ] || { echo "usage: $0 DIR" >&2; exit 2; }
HOME_DIR="$1"
rm -f "$HOME_DIR/READY"
bash "$ROOT/scripts/make-demo-home.sh" "$HOME_DIR" >/dev/null
HOME_DIR="$(cd "$HOME_DIR" && pwd)"
export FIREBIRD_LOCK="${FIREBIRD_LOCK:-${TMPDIR:-/tmp}/pravexnfe-firebird-$(id -u)}"
isql-fb -q -ch UTF8 -bail -user SYSDBA -i "$HERE/../fifty-item-order.sql" "$HOME_DIR/DB/PRAVEX.FDB"
isql-fb -q -ch UTF8 -bail -user SYSDBA -i "$HERE/bench-orders.sql" "$HOME_DIR/DB/PRAVEX.FDB"
touch "$HOME_DIR/READY"
echo "benchmark ERP database: $HOME_DIR/DB/PRAVEX.FDB"
