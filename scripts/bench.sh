#!/usr/bin/env bash
# The reading-cycle benchmark: builds an optimised tree, starts a throwaway
# PostgreSQL that counts statements (pg_stat_statements), runs
# tools/bench/bench_leitura and prints its numbers. Not a test: nothing is
# asserted about speed.
# Usage: scripts/bench.sh [benchmark arguments, e.g. --benchmark_filter=esperas:0]
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh

build=${BUILD_DIR:-build-bench}
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DKORVANE_TESTS=OFF >/dev/null
cmake --build "$build" -j "$(nproc)" --target bench_leitura

source scripts/pg-cluster.sh
trap pg_cluster_stop EXIT
pg_cluster_start
# pg_stat_statements lives in shared memory: it needs a restart to load.
psql -q -d postgres -c "ALTER SYSTEM SET shared_preload_libraries = 'pg_stat_statements'" >/dev/null
pg_cluster_as_owner "$PG_CLUSTER_BIN/pg_ctl" -D "$PG_CLUSTER_DIR/data" -w restart >/dev/null

"$build/tools/bench/bench_leitura" --benchmark_counters_tabular=true "$@"
cat <<'TXT'

BM_LeituraAbastecimentos  the reading cycle with the driver's waits skipped: the program and database alone
BM_CustoPorAbastecimento  the same, 300 fuelings on an empty table (linhas:0) and on one holding
                          1,000,000 stored fuelings with their seals (linhas:1000000)
BM_CicloComEsperas        20 fuelings with the driver's waits kept, over TCP (pty:0) or a pseudo-terminal
                          as serial port COM7 (pty:1); exchanges that end on a complete reply
                          (esperas_fixas:0) next to the old fixed waits after each frame (esperas_fixas:1)

ciclos_por_s   reading cycles per second (one controller; at most one fueling per cycle)
abast_por_s    fuelings stored per second
ms_por_abast   milliseconds per stored fueling
ms_por_ciclo   milliseconds per reading cycle
sql_por_abast  statements the server ran per stored fueling (BEGIN/COMMIT included)
rss_pico_MiB   peak resident memory of the benchmark process so far
TXT
