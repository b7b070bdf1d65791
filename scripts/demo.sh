#!/usr/bin/env bash
# The main job on a local default: a throwaway PostgreSQL holding the station
# database "posto" (the suite's tables and a small sample station), a station
# folder under a temporary KORVANE_HOME, and the program run in "DEBUG" mode
# (one start with the structure upgrade, one pass, one reading cycle), after
# which its log and the recorded structure scripts are shown.
# Usage: scripts/demo.sh
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh

build=${BUILD_DIR:-build}
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKORVANE_TESTS=OFF >/dev/null
cmake --build "$build" -j "$(nproc)" --target lumaDockLeituraAutomacao

source scripts/pg-cluster.sh
KORVANE_HOME=$(mktemp -d /tmp/korvane-demo-XXXXXX)
export KORVANE_HOME
cleanup() { pg_cluster_stop; rm -rf "$KORVANE_HOME"; }
trap cleanup EXIT
pg_cluster_start
"$PG_CLUSTER_BIN/createdb" posto
psql -q -v ON_ERROR_STOP=1 -d posto -f data/schema/estacao.sql >/dev/null
psql -q -v ON_ERROR_STOP=1 -d posto -f data/schema/estacao_exemplo.sql >/dev/null

mkdir -p "$KORVANE_HOME/Conf"
cat > "$KORVANE_HOME/Conf/PDVService.ini" <<INI
[BANCO DE DADOS]
IP=$PGHOST
PORTA=$PGPORT
NOME_BASE=posto
USUARIO=postgres
INI

echo "== lumaDockLeituraAutomacao DEBUG (KORVANE_HOME=$KORVANE_HOME)"
status=0
"$build/service/lumaDockLeituraAutomacao" DEBUG || status=$?
echo "== exit status $status; log:"
cat "$KORVANE_HOME"/LOG/lumaDockLeituraAutomacao/lumaDockLeituraAutomacao.log | tr -d '\r'
echo "== structure scripts recorded (ran / failed):"
psql -At -d posto -c "select count(*) filter (where scr_ts_execucao is not null) || ' / ' || count(*) filter (where scr_ts_falha is not null) from sistema_script"
echo "== run records:"
psql -d posto -c "select sre_cd_registro, sre_ts_inicio, sre_ds_app, sre_ds_versao from sistema_registro"
exit "$status"
