#!/usr/bin/env bash
# Runs every test: the testthat suite against the package installed into
# the project-local library, and the native tests of the noise core (a
# plain build and one compiled with -mfma, which must give the same bits).
# Installs what is missing first. Ends with "N passed, M failed".
set -u
cd "$(dirname "$0")/.."
ROOT=$(pwd)
LIB="$ROOT/.lib"
export R_LIBS="$LIB${R_LIBS:+:$R_LIBS}"

Rscript tools/deps.R "$LIB" cpp11 testthat || exit 1
bash tools/install.sh "$LIB" > "$LIB/install.log" 2>&1 || {
  cat "$LIB/install.log"; echo "0 passed, 1 failed"; exit 1; }

r_out=$(Rscript tools/testthat.R 2>&1)
r_status=$?
echo "$r_out"
r_line=$(echo "$r_out" | grep -E '^testthat: [0-9]+ passed, [0-9]+ failed$' | tail -1)

native_out=$(make -s -C tests/native check 2>&1)
native_status=$?
echo "$native_out"

read -r r_pass r_fail < <(echo "$r_line" | sed -E 's/.* ([0-9]+) passed, ([0-9]+) failed/\1 \2/')
r_pass=${r_pass:-0}; r_fail=${r_fail:-1}
n_pass=0; n_fail=0
while read -r p f; do
  n_pass=$((n_pass + p)); n_fail=$((n_fail + f))
done < <(echo "$native_out" | grep -E '^native: ' | sed -E 's/native: ([0-9]+) passed, ([0-9]+) failed/\1 \2/')
if [ "$native_status" -ne 0 ] && [ "$n_fail" -eq 0 ]; then n_fail=1; fi
if [ "$r_status" -ne 0 ] && [ "$r_fail" -eq 0 ]; then r_fail=1; fi

echo "$((r_pass + n_pass)) passed, $((r_fail + n_fail)) failed"
[ $((r_fail + n_fail)) -eq 0 ]
