#!/bin/sh
# Makes the fake service's certificates: a test CA and a server certificate it
# signed, and a self-signed one, all for 127.0.0.1 and localhost.
# Usage: make_test_certs.sh OUTDIR
set -eu
out=$1
mkdir -p "$out"
cd "$out"
san="subjectAltName=IP:127.0.0.1,DNS:localhost"
openssl req -x509 -newkey rsa:2048 -nodes -sha256 -days 3650 -subj "/CN=Vantorelle Test CA" \
  -addext "basicConstraints=critical,CA:TRUE" -addext "keyUsage=critical,keyCertSign,cRLSign" \
  -keyout ca.key -out ca.pem 2>/dev/null
openssl req -newkey rsa:2048 -nodes -sha256 -subj "/CN=localhost" -keyout server.key -out server.csr 2>/dev/null
printf '%s\nbasicConstraints=CA:FALSE\nkeyUsage=digitalSignature,keyEncipherment\nextendedKeyUsage=serverAuth\n' "$san" > server.ext
openssl x509 -req -sha256 -days 3650 -in server.csr -CA ca.pem -CAkey ca.key -CAcreateserial \
  -extfile server.ext -out server.pem 2>/dev/null
openssl req -x509 -newkey rsa:2048 -nodes -sha256 -days 3650 -subj "/CN=localhost" -addext "$san" \
  -keyout self.key -out self.pem 2>/dev/null
rm -f server.csr server.ext ca.srl
