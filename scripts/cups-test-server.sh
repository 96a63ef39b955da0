#!/usr/bin/env bash
# A private CUPS server for the tests with one CUPS-PDF queue: its own configuration, spool, logs and
# port, and a CUPS-PDF setting of that queue alone that writes the PDFs into DIR/pdf.
#   scripts/cups-test-server.sh start DIR PORT QUEUE   start it and add the queue
#   scripts/cups-test-server.sh stop DIR               stop it and remove the queue's setting
# CUPS-PDF's backend runs only as root (mode 0700), so the server must be started by root.
set -euo pipefail
CUPS_PDF_CONF_DIR=/etc/cups
CUPS_PDF_PPD=/usr/share/ppd/cups-pdf/CUPS-PDF_opt.ppd

start() {
  local dir="$1" port="$2" queue="$3"
  stop "$dir" 2>/dev/null || true
  rm -rf "$dir"
  mkdir -p "$dir/spool/tmp" "$dir/cache" "$dir/state" "$dir/log" "$dir/pdf" "$dir/pdf-spool"
  dir="$(cd "$dir" && pwd)"
  cat > "$dir/cupsd.conf" <<CONF
Listen 127.0.0.1:$port
LogLevel warn
Browsing No
WebInterface No
DefaultAuthType None
<Location />
  Order allow,deny
  Allow from 127.0.0.1
</Location>
<Policy default>
  <Limit All>
    Order deny,allow
  </Limit>
</Policy>
CONF
  cat > "$dir/cups-files.conf" <<CONF
ServerRoot $dir
RequestRoot $dir/spool
TempDir $dir/spool/tmp
CacheDir $dir/cache
StateDir $dir/state
AccessLog $dir/log/access_log
ErrorLog $dir/log/error_log
PageLog $dir/log/page_log
ServerBin /usr/lib/cups
DataDir /usr/share/cups
FileDevice No
CONF
  # CUPS-PDF reads its settings only from its own folder; the device cups-pdf:/NAME reads the file
  # cups-pdf-NAME.conf, so this one is the test queue's alone.
  printf 'Out %s\nAnonDirName %s\nSpool %s\nLog %s\nUserUMask 0022\nGrp root\n' \
    "$dir/pdf" "$dir/pdf" "$dir/pdf-spool" "$dir/log" > "$CUPS_PDF_CONF_DIR/cups-pdf-$queue.conf"
  echo "$queue" > "$dir/queue"

  setsid /usr/sbin/cupsd -f -c "$dir/cupsd.conf" -s "$dir/cups-files.conf" >"$dir/log/cupsd.out" 2>&1 &
  echo $! > "$dir/server.pid"
  for _ in $(seq 1 300); do
    # lpstat -r exits 0 either way; only its answer tells.
    if [ "$(LC_ALL=C CUPS_SERVER="127.0.0.1:$port" lpstat -r 2>/dev/null)" = "scheduler is running" ]; then
      CUPS_SERVER="127.0.0.1:$port" lpadmin -p "$queue" -E -v "cups-pdf:/$queue" -P "$CUPS_PDF_PPD" 2>/dev/null
      echo "cups test server on 127.0.0.1:$port (pid $(cat "$dir/server.pid")), queue $queue"
      return 0
    fi
    sleep 0.1
  done
  echo "cups test server did not start; log:" >&2
  cat "$dir/log/"* >&2 || true
  return 1
}

stop() {
  local dir="$1"
  [ -f "$dir/queue" ] && rm -f "$CUPS_PDF_CONF_DIR/cups-pdf-$(cat "$dir/queue").conf"
  [ -f "$dir/server.pid" ] || return 0
  local pid; pid="$(cat "$dir/server.pid")"
  kill "$pid" 2>/dev/null || true
  for _ in $(seq 1 50); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
  rm -f "$dir/server.pid"
}

case "${1:-}" in
  start) [ $# -eq 4 ] || { echo "usage: $0 start DIR PORT QUEUE" >&2; exit 2; }; start "$2" "$3" "$4" ;;
  stop) [ $# -eq 2 ] || { echo "usage: $0 stop DIR" >&2; exit 2; }; stop "$2" ;;
  *) echo "usage: $0 start DIR PORT QUEUE | stop DIR" >&2; exit 2 ;;
esac
