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

ciclos_por_s   reading cycles per second (one controller; at most one fueling per cycle)
abast_por_s    fuelings stored per second
sql_por_abast  statements the server ran per stored fueling (BEGIN/COMMIT included)
rss_pico_MiB   peak resident memory of the benchmark process so far
esperas:0      the driver's fixed waits after each frame skipped: the program and database alone
esperas:1      the waits kept: what one controller delivers at a station
TXT
