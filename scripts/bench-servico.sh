#!/usr/bin/env bash
# The real service against the simulated Companytec controller for a while,
# measured from outside: CPU of the process, transactions of the database,
# log lines. Called by scripts/bench.sh with its cluster running (PG*
# variables exported); not a test.
# Usage: [BENCH_LOG=file] [BENCH_ROTULO=label] scripts/bench-servico.sh BUILD_DIR CASE [seconds, default 60] [nozzles, default 8]
#   CASE ocioso: nothing to read (no fueling, every nozzle hung up)
#   CASE ativo:  a fueling waiting in the controller for every pass of the
#                window, so the service stores one fueling per pass
# A service that ends during the window is started again 500 ms later, as
# systemd does (Restart=always, RestartSec=500ms); the longest pause of the
# controller's polling shows what such a restart costs. An hour-long window
# (3600 s) covers the 2,000 passes after which a build may restart itself.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/pg-cluster.sh
build=$1
caso=$2
segundos=${3:-60}
bicos=${4:-8}
[ -n "${PGHOST:-}" ] || { echo "bench-servico: no cluster (source scripts/pg-cluster.sh)" >&2; exit 1; }

KORVANE_HOME=$(mktemp -d /tmp/korvane-bench-servico-XXXXXX)
export KORVANE_HOME
base="bench_servico_$$"
simulador_pid=""
servico=""
# A copy with a name of its own, as demo.sh runs it: a restart of this copy
# ends only processes of that name, never an installed service.
nome=korvane-bench
mkdir -p "$KORVANE_HOME/bin"
cp "$build/service/lumaDockLeituraAutomacao" "$KORVANE_HOME/bin/$nome"
log="$KORVANE_HOME/LOG/$nome/$nome.log"
reinicios=0
cleanup() {
  # BENCH_LOG=file keeps the service's log there.
  [ -n "${BENCH_LOG:-}" ] && [ -f "$log" ] && cp "$log" "$BENCH_LOG"
  [ -n "$servico" ] && kill "$servico" 2>/dev/null && wait "$servico" 2>/dev/null || true
  [ -n "$simulador_pid" ] && kill "$simulador_pid" 2>/dev/null || true
  "$PG_CLUSTER_BIN/dropdb" --if-exists --force "$base" 2>/dev/null || true
  rm -rf "$KORVANE_HOME"
}
trap cleanup EXIT

sql() { psql -X -q -At -v ON_ERROR_STOP=1 -d "$base" -c "$1"; }

# The sample station, with its controller's nozzles made up to $bicos
# (controller codes 04, 05, ... in hexadecimal, all of product 00001).
"$PG_CLUSTER_BIN/createdb" "$base"
psql -X -q -v ON_ERROR_STOP=1 -d "$base" -f data/schema/estacao.sql >/dev/null
psql -X -q -v ON_ERROR_STOP=1 -d "$base" -f data/schema/estacao_exemplo.sql >/dev/null
codigos=()
for i in $(seq 0 $((bicos - 1))); do codigos+=("$(printf '%02X' $((4 + i)))"); done
for i in $(seq 3 $((bicos - 1))); do
  sql "INSERT INTO bombas (codbom, codpro, codpdv, codtan, codcb, ilha, ultimoabastecimento,
         bic_vl_encerrante_automacao, preco, bic_fl_gera_multiplicador, bic_fl_ativo,
         bic_fl_abastecimento_manual, multiplicador, bic_bl_bloq_num_abast, bic_cd_concentrador,
         bic_ds_cod_virgula, bic_fl_tabela_preco, bic_cd_max_abastecimentos, bic_fl_integracaoweb)
       VALUES ('$(printf '%02d' $((i + 1)))', '00001', '001', '01', '${codigos[$i]}', 1, 0, 0, 5.899,
               'N', 'S', 'N', 0, false, 1, '3E', 'A', 0, 'N')"
done

mkdir -p "$KORVANE_HOME/Conf"
cat > "$KORVANE_HOME/Conf/PDVService.ini" <<INI
[BANCO DE DADOS]
IP=$PGHOST
PORTA=$PGPORT
NOME_BASE=$base
USUARIO=postgres

[INTEGRIDADE]
CHAVE=BenchApenasNaoUsarEmPosto000000000000000000000000000
INI

# Every nozzle at the price the station has registered for it.
: > "$KORVANE_HOME/simulador.script"
while IFS='|' read -r codcb preco; do
  echo "bico $codcb preco=$preco preco1=$preco preco2=$preco" >> "$KORVANE_HOME/simulador.script"
done < <(sql "SELECT codcb, replace(preco::text, '.', ',') FROM bombas ORDER BY codcb")
if [ "$caso" = ativo ]; then
  # More fuelings than passes in the window: one is stored in every pass.
  for i in $(seq $((segundos * 2 + 30))); do
    echo "abastecimento ${codigos[$((i % bicos))]} $((5 + i % 30)),5 5,899" >> "$KORVANE_HOME/simulador.script"
  done
fi

porta=$(pg_cluster_free_port)
sql "UPDATE concentrador SET con_ds_ip = '127.0.0.1', con_cd_porta_tcp = $porta"
# Every frame the controller receives, with the time it came (seconds since the epoch).
quadros="$KORVANE_HOME/quadros.txt"
"$build/tools/companytec_simulador/companytec-simulador" --tcp "$porta" --bicos "$(IFS=,; echo "${codigos[*]}")" \
  --script "$KORVANE_HOME/simulador.script" --verboso </dev/null > "$KORVANE_HOME/simulador.txt" \
  2> >(while IFS= read -r linha; do [[ $linha == "<- "* ]] && echo "$EPOCHREALTIME ${linha:3}"; done > "$quadros") &
simulador_pid=$!
for _ in $(seq 100); do grep -q pronto "$KORVANE_HOME/simulador.txt" 2>/dev/null && break; sleep 0.1; done
grep -q pronto "$KORVANE_HOME/simulador.txt" || { cat "$KORVANE_HOME/simulador.txt" >&2; exit 1; }

inicia() {
  "$KORVANE_HOME/bin/$nome" >/dev/null 2>&1 &
  servico=$!
}
inicia
# Start-up (structure scripts, connection, binding) is not measured: the
# window opens once the controller's turns run.
for _ in $(seq 300); do
  [ "$(sql "SELECT count(*) FROM concentrador WHERE con_ts_ultimaleitura IS NOT NULL")" = 1 ] && break
  kill -0 "$servico" 2>/dev/null || { echo "bench-servico: the service ended" >&2; exit 1; }
  sleep 0.1
done
sleep 3

tique=$(getconf CLK_TCK)
cpu() { awk '{print $14 + $15}' "/proc/$servico/stat"; }
# The log writer thread: named "korvane-log" where the build names it; in
# builds that do not, the fourth thread of the process (main, worker and
# control thread come first; the service manager's start creates the writer).
tarefa_log() {
  local t
  for t in /proc/"$servico"/task/*; do
    [ "$(cat "$t/comm" 2>/dev/null)" = korvane-log ] && { echo "$t"; return; }
  done
  ls -d /proc/"$servico"/task/* | sort -t/ -k5 -n | sed -n 4p
}
despertares() {
  awk '/^(voluntary|nonvoluntary)_ctxt_switches/ {n += $2} END {print n + 0}' "$(tarefa_log)/status"
}
# Statements the server ran on the measured database (pg_stat_statements, when loaded).
comandos() {
  psql -X -q -At -d postgres -c "CREATE EXTENSION IF NOT EXISTS pg_stat_statements" >/dev/null 2>&1 || true
  psql -X -q -At -d postgres -c "SELECT coalesce(sum(calls), 0) FROM pg_stat_statements
      WHERE dbid = (SELECT oid FROM pg_database WHERE datname = '$base')" 2>/dev/null || echo -1
}
linhas() { tr -d '\r' < "$log" | wc -l; }
# Transactions of this database (a read-only one counts too), transactions
# that wrote (each took a transaction id), WAL flushes of the cluster.
contadores() {
  psql -X -q -At -F ' ' -d postgres -c "SELECT
      (SELECT xact_commit FROM pg_stat_database WHERE datname = '$base'),
      pg_snapshot_xmax(pg_current_snapshot())::text::bigint,
      (SELECT wal_sync FROM pg_stat_wal)"
}
gravados() { sql "SELECT count(*) FROM abastecimentos"; }

read -r c0 x0 w0 < <(contadores)
s0=$(comandos)
a0=$(gravados)
l0=$(linhas)
p0=$(cpu)
d0=$(despertares)
primeiro=$servico
t0=$(date +%s.%N)
fim=$(awk -v t0="$t0" -v s="$segundos" 'BEGIN {printf "%d", t0 + s}')
p1=$p0
d1=$d0
while [ "$(date +%s)" -lt "$fim" ]; do
  sleep 1
  if kill -0 "$servico" 2>/dev/null; then
    [ "$servico" = "$primeiro" ] && { p1=$(cpu); d1=$(despertares); }
    continue
  fi
  # Ended by itself: systemd would start it again 500 ms later.
  wait "$servico" 2>/dev/null || true
  reinicios=$((reinicios + 1))
  sleep 0.5
  inicia
done
t1=$(date +%s.%N)
l1=$(linhas)
a1=$(gravados)
s1=$(comandos)
read -r c1 x1 w1 < <(contadores)
kill -0 "$servico" 2>/dev/null || { echo "bench-servico: the service ended during the window" >&2; exit 1; }
if [ "$servico" = "$primeiro" ]; then p1=$(cpu); d1=$(despertares); tp=$t1; else tp=""; fi

# Passes of the window: each reads the fueling memory once ("&A").
read -r passes lacuna < <(awk -v t0="$t0" -v t1="$t1" '$1 >= t0 && $1 <= t1 {
    if ($2 ~ /^\(&A/) n++
    if (ultimo != "" && $1 - ultimo > maior) maior = $1 - ultimo
    ultimo = $1
  } END {printf "%d %.2f\n", n, maior}' "$quadros")
awk -v caso="$caso" -v bicos="$bicos" -v fsync="$(psql -X -At -d postgres -c 'show fsync')" \
    -v p0="$p0" -v p1="$p1" -v tique="$tique" -v t0="$t0" -v t1="$t1" -v tp="${tp:-}" \
    -v c0="$c0" -v c1="$c1" -v x0="$x0" -v x1="$x1" -v w0="$w0" -v w1="$w1" \
    -v l0="$l0" -v l1="$l1" -v a0="$a0" -v a1="$a1" -v s0="$s0" -v s1="$s1" -v d0="$d0" -v d1="$d1" \
    -v passes="$passes" -v lacuna="$lacuna" -v reinicios="$reinicios" 'BEGIN {
  s = t1 - t0; m = s / 60
  # CPU and wake-ups of the first process only, over the time it ran.
  sp = (tp != "" ? tp : t1) - t0
  # Less our own counts, read on the measured database: two of the fuelings
  # and, for the statements, those two and nothing else.
  sql = (s0 >= 0 && s1 >= 0 && passes > 0) ? sprintf("%.1f", (s1 - s0 - 2) / passes) : "-"
  tx = passes > 0 ? sprintf("%.1f", (c1 - c0 - 2) / passes) : "-"
  printf "%-8s %5d %6s %6.0f %8.2f %12.0f %14.0f %13.0f %11.0f %10.0f %10s %9s %10.1f %10.2f %9d\n", caso, bicos,
         fsync, s, 100 * (p1 - p0) / tique / sp, (c1 - c0 - 2) / m, (x1 - x0) / m, (w1 - w0) / m, (l1 - l0) / m,
         (a1 - a0) / m, sql, tx, (d1 - d0) / sp, lacuna, reinicios
}'
