#!/usr/bin/env bash
# The reading-cycle benchmark: builds an optimised tree, starts a throwaway
# PostgreSQL that counts statements (pg_stat_statements), runs
# tools/bench/bench_leitura and prints its numbers; then, with fsync on, runs
# the real service against the simulated controller for a minute idle and a
# minute busy (scripts/bench-servico.sh). Not a test: nothing is asserted
# about speed.
# Usage: scripts/bench.sh [benchmark arguments, e.g. --benchmark_filter=esperas:0]
#        BENCH_SERVICO=0 leaves the service runs out; BENCH_SEGUNDOS sets their length (60).
#        BENCH_ANTES=<git revision> measures that revision's program too, beside
#        this one: the idle pass and the service runs, each "antes" next to
#        "agora". Its program is built with this tree's benchmark (tools/bench),
#        so both are measured the same way.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh

build=${BUILD_DIR:-build-bench}
constroi() {
  cmake -S "$1" -B "$2" -G Ninja -DCMAKE_BUILD_TYPE=Release -DKORVANE_TESTS=OFF >/dev/null
  cmake --build "$2" -j "$(nproc)" --target bench_leitura lumaDockLeituraAutomacao companytec-simulador
}
constroi . "$build"
antes=""
if [ -n "${BENCH_ANTES:-}" ]; then
  fonte_antes=$build-antes-fonte
  rm -rf "$fonte_antes" && mkdir -p "$fonte_antes"
  git archive "$BENCH_ANTES" | tar -x -C "$fonte_antes"
  rm -rf "$fonte_antes/tools/bench" && cp -r tools/bench "$fonte_antes/tools/bench"
  antes=$build-antes
  constroi "$fonte_antes" "$antes"
fi

source scripts/pg-cluster.sh
trap pg_cluster_stop EXIT
pg_cluster_start
# pg_stat_statements lives in shared memory: it needs a restart to load.
psql -q -d postgres -c "ALTER SYSTEM SET shared_preload_libraries = 'pg_stat_statements'" >/dev/null
pg_cluster_as_owner "$PG_CLUSTER_BIN/pg_ctl" -D "$PG_CLUSTER_DIR/data" -w restart >/dev/null
# The cluster's start options, for the restart with fsync on below.
opcoes=$(sed -n 's/^[^ ]* //p' "$PG_CLUSTER_DIR/data/postmaster.opts" | tr -d '"')

# The idle pass is measured below, with fsync on.
"$build/tools/bench/bench_leitura" --benchmark_counters_tabular=true --benchmark_filter=-BM_PasseOcioso "$@"
cat <<'TXT'

BM_LeituraAbastecimentos  the reading cycle with the driver's waits skipped: the program and database alone
BM_CustoPorAbastecimento  the same, 300 fuelings on an empty table (linhas:0) and on one holding
                          1,000,000 stored fuelings with their seals (linhas:1000000)
BM_CicloComEsperas        20 fuelings with the driver's waits kept, over TCP (pty:0) or a pseudo-terminal
                          as serial port COM7 (pty:1); exchanges that end on a complete reply
                          (esperas_fixas:0) next to the old fixed waits after each frame (esperas_fixas:1)
BM_PasseOcioso            300 cycles with nothing to read, 8 nozzles, the driver's waits kept over TCP
                          (run after the others, with fsync on)
BM_PasseMuitosConcentradores  16 and 64 controllers over TCP, each with a fueling waiting at every pass
                          and its status read on, the driver's waits kept

ciclos_por_s   reading cycles per second (one controller; at most one fueling per cycle)
abast_por_s    fuelings stored per second
ms_por_abast   milliseconds per stored fueling
ms_por_ciclo   milliseconds per reading cycle
ms_por_passe   milliseconds per reading cycle with nothing to read (BM_PasseOcioso: 8 nozzles, the
               driver's waits kept over TCP, fsync on)
sql_por_passe  statements the server ran per such cycle
tx_por_passe   transactions committed per such cycle, read-only ones included
desp_log_por_s wake-ups of the log writer thread per second during those cycles
sql_por_abast  statements the server ran per stored fueling (BEGIN/COMMIT included)
rss_pico_MiB   peak resident memory of the benchmark process so far
cpu_banco_ms_por_abast  CPU milliseconds the database's backends spent per stored fueling (/proc)
cpu_banco_ms_por_passe  the same per cycle with nothing to read
TXT

[ "${BENCH_SERVICO:-1}" = 0 ] && exit 0
# A station's database flushes every commit to disk: the service's own cost
# of a commit shows only with fsync on.
pg_cluster_as_owner "$PG_CLUSTER_BIN/pg_ctl" -D "$PG_CLUSTER_DIR/data" -w restart \
  -o "${opcoes/-c fsync=off/-c fsync=on}" >/dev/null
echo
echo "With fsync on:"
if [ -n "$antes" ]; then
  echo "antes ($BENCH_ANTES):"
  "$antes/tools/bench/bench_leitura" --benchmark_counters_tabular=true --benchmark_filter=BM_PasseOcioso
  echo "agora:"
fi
"$build/tools/bench/bench_leitura" --benchmark_counters_tabular=true --benchmark_filter=BM_PasseOcioso
segundos=${BENCH_SEGUNDOS:-60}
echo
echo "The service (lumaDockLeituraAutomacao) against companytec-simulador, ${segundos} s each, measured from outside:"
printf "%-8s %5s %6s %6s %8s %12s %14s %13s %11s %10s %10s %9s %10s %10s %9s\n" caso bicos fsync s cpu_% \
  commits/min escritas/min wal_sync/min linhas/min abast/min sql/passe tx/passe desp_log/s lacuna_s reinicios
for caso in ocioso ativo; do
  if [ -n "$antes" ]; then
    echo "antes:"
    scripts/bench-servico.sh "$antes" "$caso" "$segundos" 8
    echo "agora:"
  fi
  scripts/bench-servico.sh "$build" "$caso" "$segundos" 8
done
cat <<'TXT'

ocioso         nothing to read: no fueling in the controller, every nozzle hung up
ativo          a fueling waiting in the controller at every pass (one is stored per pass)
cpu_%          CPU time of the service process (user + system) in % of one core
commits/min    transactions committed on the station database, read-only ones included
escritas/min   transactions that wrote (each took a transaction id; counted over the cluster, so
               autovacuum's analyses of the freshly loaded database count too)
wal_sync/min   WAL flushes to disk of the cluster
linhas/min     lines written to the service's log
abast/min      fuelings stored
sql/passe      statements the server ran on the station database per pass (a pass reads the
               fueling memory once, "&A")
tx/passe       transactions committed per pass, read-only ones included
desp_log/s     wake-ups of the log writer thread per second (of the first process)
lacuna_s       the longest pause of the controller's polling: seconds between two frames it
               received (a pass waits 1 s between cycles)
reinicios      times the service ended by itself and was started again 500 ms later, as systemd
               does (BENCH_SEGUNDOS=3600 covers 2,000 passes)
TXT
