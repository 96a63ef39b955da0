#!/usr/bin/env bash
# The demo on a fresh machine: installs and builds what is missing, makes a demo base folder
# (demo ERP database embedded, the test company certificate, homologation, a service table pointing
# at a local tax-authority stand-in that it starts), checks the service status, issues the demo
# orders through the program's own workflow, and opens the program on that folder when a display
# is available.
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
printf '[Certificado]\nNumSerie=%s\n\n[Ambiente]\nCodigosHomologacao=%s\n\n[WebService]\nCABundle=%s\n' \
  "$SERIE" "$ENTRADA" "$DEMO/Recursos/sefaz-sim-ca.pem" > "$DEMO/pravexnfe.ini"

# The stand-in on a free port, remembering its authorizations in the demo folder.
"$BIN/sefaz-sim" --port 0 --cert "$PKI/server.pem" --key "$PKI/server.key" --client-ca "$PKI/ca.pem" \
  --state "$DEMO/sefaz-sim.state" > "$DEMO/sefaz-sim.log" 2>&1 &
SIM_PID=$!
for _ in $(seq 1 100); do [ -s "$DEMO/sefaz-sim.log" ] && break; sleep 0.1; done
PORT="$(head -n1 "$DEMO/sefaz-sim.log" | tr -dc '0-9')"
"$BIN/sefaz-sim" --write-table "https://127.0.0.1:$PORT" "$DEMO/NFeServicos.ini"
echo "stand-in: https://127.0.0.1:$PORT (pid $SIM_PID)"

export PRAVEXNFE_HOME="$DEMO"
"$BIN/pravexnfe-cli" status --uf BA --amb 2 --pfx "$PKI/empresa.pfx" --senha-env PRAVEXNFE_SENHA_PFX \
  --servicos "$DEMO/NFeServicos.ini" --ca-bundle "$PKI/ca.pem"

# The demo orders of model 55, each generated, signed, sent and recorded like the button
# "GERAR XML E ENVIAR" does.
FALHAS=0
for PEDIDO in 1001 1002; do
  echo
  "$BIN/pravexnfe-cli" emitir --home "$DEMO" --pedido "$PEDIDO" --homologacao || FALHAS=$((FALHAS + 1))
done
echo
echo "homologation access code of this demo (settings page, \"Ambiente de Destino\"): $PRAVEXNFE_CODIGO_ACESSO"

if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  "$BIN/pravexnfe" --home "$DEMO"
  kill "$SIM_PID" 2>/dev/null || true
else
  echo "no display: open the program later with  $BIN/pravexnfe --home $DEMO"
  echo "the stand-in keeps running (pid $SIM_PID)"
fi
[ "$FALHAS" -eq 0 ]
