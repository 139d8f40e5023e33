#!/bin/sh
# Whole runs of qelm against `openssl enc -bf-cbc` on the same 256 MiB file in
# /dev/shm, the whole encryption against its cipher chain alone on the same
# bytes, the cost of the percentage on a terminal, then qelm's peak resident
# memory and its start-up time. Needs hyperfine, GNU time, script(1) and about
# 2 GiB free in /dev/shm.
# Usage: bench/whole_program.sh PATH_TO_QELM   (RUNS=n to change the run count;
# the chain is timed by qelm_chain_time from the same build tree)
set -eu

qelm=$(realpath "${1:?usage: $0 PATH_TO_QELM}")
chain_time=$(dirname "$qelm")/bench/qelm_chain_time
runs=${RUNS:-7}
work=$(mktemp -d /dev/shm/qelm-bench.XXXXXX)
trap 'rm -rf "$work"' EXIT INT TERM
cd "$work"

# A fixed key for benchmarking only: qelm reads it from qelm.key in the current
# directory, openssl from its command line (OpenSSL 3 keeps Blowfish in its
# legacy provider).
mkdir enc dec
printf 'fixed benchmark key\n' >enc/qelm.key
chmod 600 enc/qelm.key
cp -p enc/qelm.key dec/qelm.key
openssl="openssl enc -provider legacy -provider default -bf-cbc"
openssl="$openssl -K 000102030405060708090a0b0c0d0e0f -iv 0001020304050607"

# The median time in seconds of command $2 (1 or 2) in hyperfine's CSV file
# $1, whose columns are command,mean,stddev,median,user,system,min,max.
median() { awk -F, -v row="$2" 'NR == row + 1 { print $(NF - 4) }' "$1"; }
# One line of the summary for CSV file $1: both medians and their ratio.
compare() {
  awk -v what="$2" -v q="$(median "$1" 1)" -v o="$(median "$1" 2)" 'BEGIN {
    printf "  %s: qelm %.3f s, openssl %.3f s: qelm %.2fx as fast\n", what, q, o, o / q }'
}

head -c 268435456 /dev/urandom >enc/data.bin
cd enc
"$qelm" data.bin >/dev/null
$openssl -in data.bin -out data.bf
hyperfine -N --style basic --warmup 1 --runs "$runs" --export-csv ../encrypt.csv \
  "$qelm data.bin" "$openssl -in data.bin -out data.bf"
# The chain alone, as often as the whole program ran; the median in seconds.
for _ in $(seq "$runs"); do "$chain_time" data.bin; done | sort -n |
  awk '{ t[NR] = $1 } END { print t[int((NR + 1) / 2)] }' >../chain.txt
cd ../dec
hyperfine -N --style basic --warmup 1 --runs "$runs" --export-csv ../decrypt.csv \
  "$qelm ../enc/data.QELM" "$openssl -d -in ../enc/data.bf -out data.out"
cmp data.bin ../enc/data.bin
# The percentage a terminal shows against none: both runs have a
# pseudo-terminal from script(1), the second sends qelm's output elsewhere.
on_terminal() { printf "script -qec '%s' /dev/null" "$1"; }
hyperfine -N --style basic --warmup 1 --runs "$runs" --export-csv ../progress.csv \
  "$(on_terminal "$qelm ../enc/data.QELM")" "$(on_terminal "$qelm ../enc/data.QELM >/dev/null")"
cd ..
rm -f enc/data.* dec/data.*

# Peak memory must not grow with the file: a small file and a large sparse
# one, each encrypted and decrypted. Prints MiB.
peak() {
  /usr/bin/time -o "$work/peak.txt" -f %M "$qelm" "$1" >/dev/null
  awk '{ printf "%.2f", $1 / 1024 }' "$work/peak.txt"
}
head -c 1024 /dev/urandom >enc/small.bin
truncate -s 1G enc/large.bin
cd enc
small_encrypt=$(peak small.bin)
large_encrypt=$(peak large.bin)
rm large.bin
cd ../dec
small_decrypt=$(peak ../enc/small.QELM)
large_decrypt=$(peak ../enc/large.QELM)
rm -f large.bin ../enc/large.QELM

# Start-up to exit: encrypting an empty file, against `true`.
cd ../enc
: >empty.bin
hyperfine -N --style basic --warmup 20 --runs 300 --export-csv ../startup.csv \
  "$qelm empty.bin" true

cd ..
echo
echo "Whole program on 256 MiB in /dev/shm, medians of $runs runs:"
compare encrypt.csv "encrypt (openssl enc -bf-cbc)   "
compare decrypt.csv "decrypt (openssl enc -d -bf-cbc)"
awk -v whole="$(median encrypt.csv 1)" -v chain="$(cat chain.txt)" 'BEGIN {
  printf "  encrypt: whole program %.3f s, its cipher chain alone %.3f s: %+.1f%%\n",
    whole, chain, (whole / chain - 1) * 100 }'
awk -v with="$(median progress.csv 1)" -v without="$(median progress.csv 2)" 'BEGIN {
  printf "  decrypt on a terminal: with the percentage %.3f s, without %.3f s: %+.1f%%\n",
    with, without, (with / without - 1) * 100 }'
echo "Peak resident memory of qelm:"
echo "  1 KiB file: encrypt $small_encrypt MiB, decrypt $small_decrypt MiB"
echo "  1 GiB file: encrypt $large_encrypt MiB, decrypt $large_decrypt MiB"
awk -v q="$(median startup.csv 1)" -v t="$(median startup.csv 2)" 'BEGIN {
  printf "Start-up to exit, empty file: %.2f ms more than true\n", (q - t) * 1000 }'
