#!/usr/bin/env bash
# Builds the engine's fuzz targets with clang and runs each for a bounded time, seeded from the
# reference files. usage: run_fuzzers.sh BUILD_DIR [SECONDS]
set -euo pipefail
root="$(cd "$(dirname "$0")/../../.." && pwd)"
build="$(realpath -m "$1")"
seconds="${2:-60}"
testdata="$(cd "$root/../shared/testdata" && pwd)"
CC=clang CXX=clang++ cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DBUILD_FUZZERS=ON -DBUILD_BENCHMARKS=OFF >/dev/null
cmake --build "$build" -j"$(nproc)" --target fuzz_dbf fuzz_dbt fuzz_mdx >/dev/null
declare -A seeds=(
  [dbf]="real/TEST.DBF real/dbase_8b.dbf foreign/XBPRD.DBF foreign/XBCUR.DBF foreign/XBINF.DBF"
  [dbt]="real/dbase_8b.dbt foreign/XBCUR.DBT foreign/XBINF.DBT"
  [mdx]="foreign/XBPRD.MDX foreign/XBCUR.MDX foreign/XBINF.MDX real/TEST.MDX"
)
for target in dbf dbt mdx; do
  corpus="$build/fuzz-corpus/$target"
  mkdir -p "$corpus"
  for seed in ${seeds[$target]}; do cp "$testdata/$seed" "$corpus/"; done
  chmod u+w "$corpus"/*
  echo "fuzz_$target: ${seconds}s"
  "$build/bin/fuzz_$target" -max_total_time="$seconds" -print_final_stats=1 "$corpus" \
    2>"$build/fuzz_$target.log" || { tail -40 "$build/fuzz_$target.log"; exit 1; }
  grep -E '^stat::number_of_executed_units' "$build/fuzz_$target.log" || true
done
