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

T0=$(now)
for f in "$WORK"/signed/*.xml; do xmllint --noout --schema "$SCHEMAS/nfe_v4.00.xsd" "$f" 2>/dev/null; done
T1=$(now)
"$BIN/pravexnfe-cli" validar --schemas "$SCHEMAS" "$WORK"/signed/*.xml >/dev/null
T2=$(now)
report "validar 200 notas" "$(ms "$T0" "$T1")" "$(ms "$T1" "$T2")"
# Where the validation time goes: what one xmllint call costs, what one pravexnfe-cli call costs
# before its first note (start and compiling the schema), and each further note on every core.
t0=$(now)
for i in 1 2 3 4 5 6 7 8 9 10; do xmllint --noout "$WORK/signed/nfe-0001.xml"; done
t1=$(now)
for i in 1 2 3 4 5 6 7 8 9 10; do "$BIN/pravexnfe-cli" validar --schemas "$SCHEMAS" "$WORK/signed/nfe-0001.xml" >/dev/null; done
t2=$(now)
"$BIN/pravexnfe-cli" validar --schemas "$SCHEMAS" "$WORK"/signed/*.xml >/dev/null
t3=$(now)
awk -v loop="$(ms "$T0" "$T1")" -v start=$(((t1 - t0) / 10000)) -v one=$(((t2 - t1) / 10000)) -v all=$(((t3 - t2) / 1000)) \
  -v cores="$(nproc)" 'BEGIN {
    printf "  xmllint: %.2f ms a call (%.2f ms of it starting and reading the note)\n", loop / 200, start / 1000
    printf "  pravexnfe-cli: %.2f ms for its first note (start, schema), then %.3f ms a note on %d cores\n",
      one / 1000, (all - one) / 199000, cores
    printf "  40x needs the one call under %.0f ms\n", loop / 40
  }'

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
