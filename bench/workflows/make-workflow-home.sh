#!/usr/bin/env bash
# Makes DIR the emission benchmark's base folder: the demo ERP database (scripts/make-demo-home.sh)
# with the 50-item order of ../fifty-item-order.sql, the 50-item customer return of
# ../fifty-item-return.sql and the DANFE header pictures.
set -euo pipefail
HERE="$(cd "$(dirname "$0")" && pwd)"
ROOT="$(cd "$HERE/../.." && pwd)"
[ $# -eq 1 ] || { echo "usage: $0 DIR" >&2; exit 2; }
bash "$ROOT/scripts/make-demo-home.sh" "$1" >/dev/null
HOME_DIR="$(cd "$1" && pwd)"
export FIREBIRD_LOCK="${FIREBIRD_LOCK:-${TMPDIR:-/tmp}/pravexnfe-firebird-$(id -u)}"
isql-fb -q -ch UTF8 -bail -user SYSDBA -i "$HERE/../fifty-item-order.sql" "$HOME_DIR/DB/PRAVEX.FDB"
isql-fb -q -ch UTF8 -bail -user SYSDBA -i "$HERE/../fifty-item-return.sql" "$HOME_DIR/DB/PRAVEX.FDB"
# The DANFE header pictures the main window loads.
mkdir -p "$HOME_DIR/Recursos"
cp "$ROOT/data/Recursos/Cabeçalho - NFe.jpg" "$ROOT/data/Recursos/Cabeçalho - NFCe.jpg" "$HOME_DIR/Recursos/"
