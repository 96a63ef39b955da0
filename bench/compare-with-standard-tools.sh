#!/usr/bin/env bash
# Times pravexnfe-cli against loops of the standard tools on the same fifty-item notes:
# validating 200 (xmllint --schema, one call each), signing 50 (xmlsec1 --sign) and verifying 50
# (xmlsec1 --verify). Prints each pair and how many times faster the one call is.
#   bench/compare-with-standard-tools.sh [BUILD_DIR]      (default: build)
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
BUILD="$(cd "${1:-$ROOT/build}" && pwd)"
BIN="$BUILD/bin"
PKI="$BUILD/test-pki"
SCHEMAS="$BIN/Schemas"
CNPJ=12345678000195 # the test company's certificate
WORK="$(mktemp -d)"
trap 'rm -rf "$WORK"' EXIT
export PRAVEX_PFX_SENHA="$(cat "$PKI/pfx-password.txt")"

now() { date +%s%N; }
ms() { echo $((($2 - $1) / 1000000)); }
report() { # name, standard-tool ms, pravexnfe-cli ms
  awk -v n="$1" -v a="$2" -v b="$3" 'BEGIN { printf "%-32s standard=%6d ms  pravexnfe-cli=%6d ms  %.1fx\n", n, a, b, (b > 0 ? a / b : 0) }'
}

"$BIN/bench_sample_notes" "$WORK/unsigned" 200 50 "$CNPJ"
"$BIN/bench_sample_notes" --modelo "$WORK/templates" 50 50 "$CNPJ"
mkdir -p "$WORK/signed" "$WORK/xmlsec"
"$BIN/pravexnfe-cli" assinar --pfx "$PKI/empresa.pfx" --senha-env PRAVEX_PFX_SENHA "$WORK"/unsigned/*.xml \
  -o "$WORK/signed" >/dev/null
SIGN50=("$WORK"/unsigned/nfe-00[0-4]?.xml "$WORK/unsigned/nfe-0050.xml")
SIGN50=("${SIGN50[@]:1}") # nfe-0001 … nfe-0050
VERIFY50=("$WORK"/signed/nfe-00[0-4]?.xml "$WORK/signed/nfe-0050.xml")
VERIFY50=("${VERIFY50[@]:1}")

t0=$(now)
for f in "$WORK"/signed/*.xml; do xmllint --noout --schema "$SCHEMAS/nfe_v4.00.xsd" "$f" 2>/dev/null; done
t1=$(now)
"$BIN/pravexnfe-cli" validar --schemas "$SCHEMAS" "$WORK"/signed/*.xml >/dev/null
t2=$(now)
report "validar 200 notas" "$(ms "$t0" "$t1")" "$(ms "$t1" "$t2")"

mkdir -p "$WORK/signed-again"
t0=$(now)
for f in "$WORK"/templates/*.xml; do
  xmlsec1 --sign --pkcs12 "$PKI/empresa.pfx" --pwd "$PRAVEX_PFX_SENHA" --id-attr:Id infNFe \
    --output "$WORK/xmlsec/$(basename "$f")" "$f" 2>/dev/null
done
t1=$(now)
"$BIN/pravexnfe-cli" assinar --pfx "$PKI/empresa.pfx" --senha-env PRAVEX_PFX_SENHA "${SIGN50[@]}" \
  -o "$WORK/signed-again" >/dev/null
t2=$(now)
report "assinar 50 notas" "$(ms "$t0" "$t1")" "$(ms "$t1" "$t2")"

t0=$(now)
for f in "${VERIFY50[@]}"; do
  xmlsec1 --verify --trusted-pem "$PKI/ca.pem" --id-attr:Id infNFe "$f" 2>/dev/null
done
t1=$(now)
"$BIN/pravexnfe-cli" verificar "${VERIFY50[@]}" >/dev/null
t2=$(now)
report "verificar 50 notas" "$(ms "$t0" "$t1")" "$(ms "$t1" "$t2")"
