#!/usr/bin/env bash
# Makes the project's own test PKI (no key from anywhere else):
#   ca.pem/ca.key              test certification authority
#   empresa.pfx                A1 of EMPRESA DEMO LTDA, CNPJ 12345678000195 (CN and otherName 2.16.76.1.3.3)
#   empresa-expirado.pfx       the same company, expired
#   outra-empresa.pfx          another company root (98765432000198)
#   filial.pfx                 a branch of the company (12345678000276, same root)
#   pessoa-fisica.pfx          a CPF certificate (otherName 2.16.76.1.3.1)
#   empresa-san.pfx            the company with its CNPJ only in the otherName 2.16.76.1.3.3 (none in the CN)
#   server.pem/server.key      the tax-authority stand-in, for 127.0.0.1 and localhost
#   unknown-ca.pem, unknown-server.pem/.key   a server certificate from a CA nobody trusts
# The PFX password is $PRAVEX_TEST_PFX_PASSWORD (default 1234); it is also written to pfx-password.txt (mode 600)
# so that tests and the demo can read it.
#   scripts/make-test-pki.sh OUTDIR
set -euo pipefail
OUT="${1:?usage: make-test-pki.sh OUTDIR}"
PASS="${PRAVEX_TEST_PFX_PASSWORD:-1234}"
[ -f "$OUT/empresa.pfx" ] && [ -f "$OUT/unknown-server.pem" ] && [ -f "$OUT/empresa-san.pfx" ] && exit 0
mkdir -p "$OUT"
cd "$OUT"
umask 077

ca_dir() { # name
  mkdir -p "$1/newcerts"; : > "$1/index.txt"; echo 1000 > "$1/serial"
  cat > "$1/ca.cnf" <<CNF
[ca]
default_ca = ca_default
[ca_default]
dir = $1
database = \$dir/index.txt
new_certs_dir = \$dir/newcerts
serial = \$dir/serial
default_md = sha256
policy = policy_any
unique_subject = no
copy_extensions = none
[policy_any]
countryName = optional
stateOrProvinceName = optional
organizationName = optional
organizationalUnitName = optional
commonName = supplied
[v3_ca]
basicConstraints = critical,CA:true
keyUsage = critical,keyCertSign,cRLSign
subjectKeyIdentifier = hash
CNF
}

make_ca() { # dir subject
  ca_dir "$1"
  openssl req -new -newkey rsa:2048 -nodes -keyout "$1/ca.key" -subj "$2" -out "$1/ca.csr" 2>/dev/null
  openssl ca -batch -config "$1/ca.cnf" -selfsign -keyfile "$1/ca.key" -in "$1/ca.csr" -out "$1/ca.pem" \
    -extensions v3_ca -startdate 20240101000000Z -enddate 20391231000000Z -notext 2>/dev/null
}

# issue CA_DIR NAME SUBJECT EXTENSIONS START END
issue() {
  local ca="$1" name="$2" subj="$3" ext="$4" start="$5" end="$6"
  printf '[ext]\n%s\n' "$ext" > "$name.ext"
  openssl req -new -newkey rsa:2048 -nodes -keyout "$name.key" -subj "$subj" -out "$name.csr" 2>/dev/null
  openssl ca -batch -config "$ca/ca.cnf" -cert "$ca/ca.pem" -keyfile "$ca/ca.key" -in "$name.csr" -out "$name.pem" \
    -extfile "$name.ext" -extensions ext -startdate "$start" -enddate "$end" -notext 2>/dev/null
  rm -f "$name.csr" "$name.ext"
}

pfx() { # name
  openssl pkcs12 -export -inkey "$1.key" -in "$1.pem" -certfile ca.pem -name "$1" -passout env:PRAVEX_PFX_PASS -out "$1.pfx"
}
export PRAVEX_PFX_PASS="$PASS"

make_ca "$PWD/ca-dir" "/C=BR/O=PravexNFe Teste/CN=AC PRAVEX TESTE"
cp ca-dir/ca.pem ca.pem; cp ca-dir/ca.key ca.key

CLIENT_EXT='basicConstraints=CA:false
keyUsage=critical,digitalSignature,nonRepudiation,keyEncipherment
extendedKeyUsage=clientAuth,emailProtection'
SUBJ="/C=BR/O=ICP-Brasil/OU=AC PRAVEX TESTE/OU=Certificado PJ A1"

company() { # name razao cnpj start end
  issue "$PWD/ca-dir" "$1" "$SUBJ/CN=$2:$3" "$CLIENT_EXT
subjectAltName=otherName:2.16.76.1.3.3;OCTETSTRING:$3,otherName:2.16.76.1.3.2;OCTETSTRING:RESPONSAVEL DEMO" "$4" "$5"
  pfx "$1"
}
company empresa "EMPRESA DEMO LTDA" 12345678000195 20260101000000Z 20361231000000Z
company empresa-expirado "EMPRESA DEMO LTDA" 12345678000195 20200101000000Z 20210101000000Z
company outra-empresa "OUTRA EMPRESA SA" 98765432000198 20260101000000Z 20361231000000Z
company filial "EMPRESA DEMO LTDA FILIAL" 12345678000276 20260101000000Z 20361231000000Z
issue "$PWD/ca-dir" empresa-san "$SUBJ/CN=EMPRESA DEMO LTDA" "$CLIENT_EXT
subjectAltName=otherName:2.16.76.1.3.3;OCTETSTRING:12345678000195" 20260101000000Z 20361231000000Z
pfx empresa-san

# CPF otherName: birth date (8), CPF (11), NIS (11), RG (15), issuing body (6).
issue "$PWD/ca-dir" pessoa-fisica "/C=BR/O=ICP-Brasil/OU=AC PRAVEX TESTE/OU=Certificado PF A1/CN=FULANO DE TAL:52998224725" "$CLIENT_EXT
subjectAltName=otherName:2.16.76.1.3.1;OCTETSTRING:01011980529982247250000000000000000000000000000000SSPBA " \
  20260101000000Z 20361231000000Z
pfx pessoa-fisica

issue "$PWD/ca-dir" server "/C=BR/O=PravexNFe Teste/CN=localhost" 'basicConstraints=CA:false
keyUsage=critical,digitalSignature,keyEncipherment
extendedKeyUsage=serverAuth
subjectAltName=DNS:localhost,IP:127.0.0.1' 20260101000000Z 20361231000000Z

make_ca "$PWD/unknown-dir" "/C=BR/O=Desconhecida/CN=AC DESCONHECIDA"
cp unknown-dir/ca.pem unknown-ca.pem
issue "$PWD/unknown-dir" unknown-server "/C=BR/O=Desconhecida/CN=localhost" 'basicConstraints=CA:false
extendedKeyUsage=serverAuth
subjectAltName=DNS:localhost,IP:127.0.0.1' 20260101000000Z 20361231000000Z

printf '%s' "$PASS" > pfx-password.txt
rm -rf ca-dir/newcerts unknown-dir
