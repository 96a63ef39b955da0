#!/usr/bin/env bash
# The demo on a fresh machine: installs and builds what is missing, makes a demo base folder
# (demo ERP database embedded, the test company certificate, homologation, a service table pointing
# at a local tax-authority stand-in that it starts), checks the service status, issues the demo
# orders through the program's own workflow, e-mails the first one to a local SMTP server that
# keeps what it receives in DIR/emails, sends a correction letter on the first note and cancels the
# second, and opens the program on that folder when a display is available.
#   scripts/demo.sh [DIR]        (default ./demo)
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
DEMO="${1:-$ROOT/demo}"
BUILD="${BUILD_DIR:-$ROOT/build}"

bash "$ROOT/scripts/setup.sh" --deps
cmake -S "$ROOT" -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$BUILD" --target pravexnfe pravexnfe-cli sefaz-sim test_pki
BIN="$BUILD/bin"
PKI="$BUILD/test-pki"

bash "$ROOT/scripts/make-demo-home.sh" "$DEMO"
DEMO="$(cd "$DEMO" && pwd)"

# The company certificate goes into a store of the demo's own, not the user's.
export PRAVEXNFE_CERT_STORE="$DEMO/certificados"
export PRAVEXNFE_SENHA_PFX="$(cat "$PKI/pfx-password.txt")"
"$BIN/pravexnfe-cli" cert-importar --pfx "$PKI/empresa.pfx" --senha-env PRAVEXNFE_SENHA_PFX >/dev/null
SERIE="$("$BIN/pravexnfe-cli" cert-info --pfx "$PKI/empresa.pfx" --senha-env PRAVEXNFE_SENHA_PFX | sed -n 's/^NumeroSerie=//p')"
# The demo's own homologation access code, kept in its settings only as a salted hash.
export PRAVEXNFE_CODIGO_ACESSO="DEMO$(od -An -N4 -tu4 /dev/urandom | tr -d ' ')"
ENTRADA="$(python3 - "$PRAVEXNFE_CODIGO_ACESSO" <<'PY'
import hashlib, os, sys
salt = os.urandom(16)
digest = hashlib.pbkdf2_hmac("sha256", sys.argv[1].upper().encode(), salt, 100000)
print("pbkdf2-sha256$100000$%s$%s" % (salt.hex(), digest.hex()))
PY
)"
# The stand-in's certificate comes from the test CA, which the demo trusts besides the system's.
cp "$PKI/ca.pem" "$DEMO/Recursos/sefaz-sim-ca.pem"
printf '[Certificado]\nNumSerie=%s\n\n[Ambiente]\nCodigosHomologacao=%s\n\n[WebService]\nAmbiente=1\nCABundle=%s\n\n[Email]\nAssunto=%s\nMensagem=%s\n' \
  "$SERIE" "$ENTRADA" "$DEMO/Recursos/sefaz-sim-ca.pem" "Nota Fiscal Eletrônica - PRAVEX FERRAGENS" \
  "Prezado cliente, segue em anexo a NF-e e o DANFE." > "$DEMO/pravexnfe.ini"

# The stand-in on a free port, remembering its authorizations in the demo folder.
"$BIN/sefaz-sim" --port 0 --cert "$PKI/server.pem" --key "$PKI/server.key" --client-ca "$PKI/ca.pem" \
  --state "$DEMO/sefaz-sim.state" > "$DEMO/sefaz-sim.log" 2>&1 &
SIM_PID=$!
for _ in $(seq 1 100); do [ -s "$DEMO/sefaz-sim.log" ] && break; sleep 0.1; done
PORT="$(head -n1 "$DEMO/sefaz-sim.log" | tr -dc '0-9')"
"$BIN/sefaz-sim" --write-table "https://127.0.0.1:$PORT" "$DEMO/NFeServicos.ini"
echo "stand-in: https://127.0.0.1:$PORT (pid $SIM_PID)"

# A local SMTP server (STARTTLS with the test CA's certificate) that keeps every message it
# receives in the demo folder; the demo ERP's e-mail settings point at it.
SMTP_SINK_PASSWORD=emailsecret /usr/bin/python3 "$ROOT/tools/smtp-sink/smtp-sink.py" --out "$DEMO/emails" \
  --mode starttls --cert "$PKI/server.pem" --key "$PKI/server.key" --user nfe@pravex.com.br \
  > "$DEMO/smtp-sink.log" 2>&1 &
SMTP_PID=$!
for _ in $(seq 1 100); do [ -s "$DEMO/smtp-sink.log" ] && break; sleep 0.1; done
SMTP_PORT="$(head -n1 "$DEMO/smtp-sink.log" | tr -dc '0-9')"
export FIREBIRD_LOCK="${FIREBIRD_LOCK:-${TMPDIR:-/tmp}/pravexnfe-firebird-$(id -u)}"
DB_USER="$(sed -n 's/^User_Name=//p' "$ROOT/db/dbxconnections.ini" | head -n1 | tr -d '\r')"
DB_PASSWORD="$(sed -n 's/^Password=//p' "$ROOT/db/dbxconnections.ini" | head -n1 | tr -d '\r')"
echo "UPDATE EMP_CONF_NFE SET CONF_EMAIL_HOST = '127.0.0.1', CONF_EMAIL_PORTA = '$SMTP_PORT', CONF_EMAIL_SSL = 'F', CONF_EMAIL_TLS = 'T'; COMMIT;" |
  isql-fb -q -bail -user "${ISC_USER:-$DB_USER}" -password "${ISC_PASSWORD:-$DB_PASSWORD}" "$DEMO/DB/PRAVEX.FDB" >/dev/null
echo "SMTP server: 127.0.0.1:$SMTP_PORT, messages kept in $DEMO/emails (pid $SMTP_PID)"

export PRAVEXNFE_HOME="$DEMO"
"$BIN/pravexnfe-cli" status --uf BA --amb 2 --pfx "$PKI/empresa.pfx" --senha-env PRAVEXNFE_SENHA_PFX \
  --servicos "$DEMO/NFeServicos.ini" --ca-bundle "$PKI/ca.pem"

# The demo orders of model 55, each generated, signed, sent and recorded like the button
# "GERAR XML E ENVIAR" does.
FALHAS=0
CHAVE_1001=""
for PEDIDO in 1001 1002; do
  echo
  SAIDA="$("$BIN/pravexnfe-cli" emitir --home "$DEMO" --pedido "$PEDIDO" --homologacao)" || FALHAS=$((FALHAS + 1))
  echo "$SAIDA"
  if [ "$PEDIDO" = 1001 ]; then CHAVE_1001="$(sed -n 's/^chave=//p' <<< "$SAIDA")"; fi
done
# The customer return of the demo entry 123, which returns goods of order 1001: the issuer's note
# of entry, like "GERAR XML E ENVIAR" of "Entradas", referring to the note of that sale.
echo
"$BIN/pravexnfe-cli" emitir --home "$DEMO" --entrada 123 --chave-ref "$CHAVE_1001" --homologacao ||
  FALHAS=$((FALHAS + 1))
# The demo's consumer sale (order 1003) as an NFC-e: its QR code, the authorization and the receipt
# ("danfe=" is where the receipt's PDF is).
echo
"$BIN/pravexnfe-cli" emitir --home "$DEMO" --pedido 1003 --nfce --homologacao || FALHAS=$((FALHAS + 1))
# The first note, with its XML and DANFE, to the customer's registered address, like "REENVIAR E-MAIL".
echo
"$BIN/pravexnfe-cli" email --home "$DEMO" --pedido 1001 || FALHAS=$((FALHAS + 1))
echo "the message as the customer receives it: $(ls "$DEMO"/emails/*.eml 2>/dev/null | head -n1)"
# The rest of a note's life: a correction letter on the first note, like "CARTA DE CORREÇÃO", and
# the second one cancelled, like "CANCELAR COM XML"; each recorded and printed to PDF.
echo
"$BIN/pravexnfe-cli" cce --home "$DEMO" --pedido 1001 --homologacao \
  --correcao "Endereço de entrega: Rua das Flores, 10 - fundos" || FALHAS=$((FALHAS + 1))
echo
"$BIN/pravexnfe-cli" cancelar --home "$DEMO" --pedido 1002 --homologacao \
  --justificativa "Pedido cancelado pelo cliente antes da entrega" || FALHAS=$((FALHAS + 1))
echo
echo "homologation access code of this demo (settings page, \"Ambiente de Destino\"): $PRAVEXNFE_CODIGO_ACESSO"

# The window opens on the environment the demo issued in: homologation, with the demo's code.
if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  "$BIN/pravexnfe" --home "$DEMO" --homologacao
  kill "$SIM_PID" "$SMTP_PID" 2>/dev/null || true
else
  echo "no display: open the program later with  PRAVEXNFE_CODIGO_ACESSO=$PRAVEXNFE_CODIGO_ACESSO $BIN/pravexnfe --home $DEMO --homologacao"
  echo "the stand-in and the SMTP server keep running (pids $SIM_PID $SMTP_PID)"
fi
[ "$FALHAS" -eq 0 ]
