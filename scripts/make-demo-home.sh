#!/usr/bin/env bash
# Makes DIR a base folder for PravexNFe with the demo ERP database, the connection files, the header
# pictures and the official schemas (a link to the project's Schemas/ when the folder has none).
#   scripts/make-demo-home.sh DIR                    embedded database file DIR/DB/PRAVEX.FDB
#   scripts/make-demo-home.sh DIR --server HOST/PORT the same file, created and reached through
#                                                    a Firebird server (which must be able to write DIR/DB)
# The user and password are those of db/dbxconnections.ini unless ISC_USER / ISC_PASSWORD are set.
# An existing DIR/DB/PRAVEX.FDB is replaced.
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
usage() { echo "usage: $0 DIR [--server HOST/PORT]" >&2; exit 2; }
[ $# -ge 1 ] || usage
HOME_DIR="$1"; shift
SERVER=""
while [ $# -gt 0 ]; do
  case "$1" in
    --server) [ $# -ge 2 ] || usage; SERVER="$2"; shift 2 ;;
    *) usage ;;
  esac
done

ini_value() { sed -n "s/^$1=//p" "$ROOT/db/dbxconnections.ini" | head -n1 | tr -d '\r'; }
DB_USER="${ISC_USER:-$(ini_value User_Name)}"
DB_PASSWORD="${ISC_PASSWORD:-$(ini_value Password)}"

mkdir -p "$HOME_DIR/DB"
HOME_DIR="$(cd "$HOME_DIR" && pwd)"
DB_FILE="$HOME_DIR/DB/PRAVEX.FDB"
if [ -n "$SERVER" ]; then
  DB_LOCATION="$SERVER:$DB_FILE"
else
  DB_LOCATION="$DB_FILE"
  # Embedded access needs a lock folder the current user can write.
  export FIREBIRD_LOCK="${FIREBIRD_LOCK:-${TMPDIR:-/tmp}/pravexnfe-firebird-$(id -u)}"
  mkdir -p "$FIREBIRD_LOCK"
fi

if [ -n "$SERVER" ]; then
  echo "DROP DATABASE;" | isql-fb -q -user "$DB_USER" -password "$DB_PASSWORD" "$DB_LOCATION" >/dev/null 2>&1 || true
fi
rm -f "$DB_FILE"
{
  echo "SET SQL DIALECT 3;"
  echo "CREATE DATABASE '$DB_LOCATION' USER '$DB_USER' PASSWORD '$DB_PASSWORD' PAGE_SIZE 16384 DEFAULT CHARACTER SET UTF8;"
  cat "$ROOT/db/schema.sql" "$ROOT/db/indexes.sql" "$ROOT/db/demo-data.sql"
} | isql-fb -q -ch UTF8 -bail -user "$DB_USER" -password "$DB_PASSWORD" >/dev/null

sed "s|^Database=.*|Database=$DB_LOCATION|" "$ROOT/db/dbxconnections.ini" > "$HOME_DIR/dbxconnections.ini"
cp "$ROOT/db/dbxdrivers.ini" "$HOME_DIR/dbxdrivers.ini"
# The main window's header band shows the picture of the model.
mkdir -p "$HOME_DIR/Recursos"
cp "$ROOT/data/Recursos/"* "$HOME_DIR/Recursos/"
[ -e "$HOME_DIR/Schemas" ] || [ ! -d "$ROOT/Schemas" ] || ln -s "$ROOT/Schemas" "$HOME_DIR/Schemas"
echo "demo ERP database: $DB_LOCATION"
