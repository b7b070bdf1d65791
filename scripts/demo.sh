#!/usr/bin/env bash
# The main job on a local default: a throwaway PostgreSQL holding the station
# database "posto" (the suite's tables and a small sample station), a
# simulated Companytec controller on loopback TCP, a station folder under a
# temporary KORVANE_HOME, and the service run for a few seconds: it brings the
# structure up to date, records its run, connects the controller, binds it to
# this machine and stamps its readings. Then the log and the rows are shown.
# Usage: scripts/demo.sh [seconds the service runs, default 6]
set -euo pipefail
cd "$(dirname "$0")/.."
segundos=${1:-6}

scripts/install-deps.sh

build=${BUILD_DIR:-build}
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKORVANE_TESTS=OFF >/dev/null
cmake --build "$build" -j "$(nproc)" --target lumaDockLeituraAutomacao companytec-simulador

source scripts/pg-cluster.sh
KORVANE_HOME=$(mktemp -d /tmp/korvane-demo-XXXXXX)
export KORVANE_HOME
simulador_pid=""
cleanup() {
  [ -n "$simulador_pid" ] && kill "$simulador_pid" 2>/dev/null || true
  pg_cluster_stop
  rm -rf "$KORVANE_HOME"
}
trap cleanup EXIT
pg_cluster_start
"$PG_CLUSTER_BIN/createdb" posto
psql -q -v ON_ERROR_STOP=1 -d posto -f data/schema/estacao.sql >/dev/null 2>&1
psql -q -v ON_ERROR_STOP=1 -d posto -f data/schema/estacao_exemplo.sql >/dev/null 2>&1

mkdir -p "$KORVANE_HOME/Conf"
cat > "$KORVANE_HOME/Conf/PDVService.ini" <<INI
[BANCO DE DADOS]
IP=$PGHOST
PORTA=$PGPORT
NOME_BASE=posto
USUARIO=postgres
INI

# The sample controller listens where the simulator does.
porta=$(pg_cluster_free_port)
psql -q -d posto -c "UPDATE concentrador SET con_cd_porta_tcp = $porta" >/dev/null
"$build/tools/companytec_simulador/companytec-simulador" --tcp "$porta" --bicos 04,05,06 \
  > "$KORVANE_HOME/simulador.txt" 2>&1 &
simulador_pid=$!
for _ in $(seq 50); do grep -q pronto "$KORVANE_HOME/simulador.txt" 2>/dev/null && break; sleep 0.1; done
echo "== simulated controller on 127.0.0.1:$porta"

echo "== lumaDockLeituraAutomacao as a service for ${segundos}s (KORVANE_HOME=$KORVANE_HOME)"
"$build/service/lumaDockLeituraAutomacao" &
servico=$!
sleep "$segundos"
kill -TERM "$servico"
status=0
wait "$servico" || status=$?
echo "== exit status $status; log:"
tr -d '\r' < "$KORVANE_HOME"/LOG/lumaDockLeituraAutomacao/lumaDockLeituraAutomacao.log \
  | grep -v "^.\{24\}Script \(NAO \)\?executado" || true
echo "== structure scripts recorded (ran / failed):"
psql -At -d posto -c "select count(*) filter (where scr_ts_execucao is not null) || ' / ' || count(*) filter (where scr_ts_falha is not null) from sistema_script"
echo "== run records:"
psql -d posto -c "select sre_cd_registro, sre_ts_inicio, sre_ts_fim, sre_ds_app, sre_ds_versao from sistema_registro"
echo "== controller:"
psql -d posto -c "select con_cd_concentrador, con_ds_protocolo, con_cd_porta_tcp, con_ds_mac, con_ts_ultimaleitura from concentrador"
exit "$status"
