#!/usr/bin/env bash
# The main job on a local default: a throwaway PostgreSQL holding the station
# database "posto" (the suite's tables and the small sample station), a
# simulated Companytec controller on loopback TCP with a few finished
# fuelings in its memory, and the service run until it has stored them all,
# each sealed. Then the stored fuelings are shown.
# The service runs as a copy named korvane-demo: an instance that cannot
# reach its database ends every process of its own name, so a demo that
# fails on a station must never end the installed service.
# Usage: scripts/demo.sh [seconds to wait for the fuelings, default 90]
set -euo pipefail
cd "$(dirname "$0")/.."
prazo=${1:-90}

scripts/install-deps.sh

build=${BUILD_DIR:-build}
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKORVANE_TESTS=OFF >/dev/null
cmake --build "$build" -j "$(nproc)" --target lumaDockLeituraAutomacao companytec-simulador

source scripts/pg-cluster.sh
KORVANE_HOME=$(mktemp -d /tmp/korvane-demo-XXXXXX)
export KORVANE_HOME
simulador_pid=""
servico=""
cleanup() {
  [ -n "$servico" ] && kill "$servico" 2>/dev/null || true
  [ -n "$simulador_pid" ] && kill "$simulador_pid" 2>/dev/null || true
  pg_cluster_stop
  rm -rf "$KORVANE_HOME"
}
trap cleanup EXIT
estacao_exemplo_start

# The integrity seal needs a 52-character key; this one is for the demo only
# and must never be used at a station.
cat >> "$KORVANE_HOME/Conf/PDVService.ini" <<INI

[INTEGRIDADE]
CHAVE=DemoSomenteNaoUsarEmPostoDemoSomenteNaoUsarEmPosto00
INI

# The controller: the sample station's prices on its nozzles, and four
# finished fuelings waiting in its memory.
cat > "$KORVANE_HOME/simulador.script" <<'SCRIPT'
bico 04 preco=5,899 preco1=5,899 preco2=5,899
bico 05 preco=5,899 preco1=5,899 preco2=5,899
bico 06 preco=6,099 preco1=6,099 preco2=6,099
abastecimento 04 20,5 5,899
abastecimento 05 12,75 5,899
abastecimento 06 40 6,099
abastecimento 04 7,321 5,899
SCRIPT
esperados=$(grep -c '^abastecimento' "$KORVANE_HOME/simulador.script")

# The sample controller listens where the simulator does.
porta=$(pg_cluster_free_port)
psql -q -d posto -c "UPDATE concentrador SET con_cd_porta_tcp = $porta" >/dev/null
"$build/tools/companytec_simulador/companytec-simulador" --tcp "$porta" --bicos 04,05,06 \
  --script "$KORVANE_HOME/simulador.script" </dev/null > "$KORVANE_HOME/simulador.txt" 2>&1 &
simulador_pid=$!
for _ in $(seq 50); do grep -q pronto "$KORVANE_HOME/simulador.txt" 2>/dev/null && break; sleep 0.1; done
if ! grep -q pronto "$KORVANE_HOME/simulador.txt" || grep -q -- '-> erro' "$KORVANE_HOME/simulador.txt"; then
  echo "== the simulated controller did not start as scripted:"; cat "$KORVANE_HOME/simulador.txt"; exit 1
fi
echo "== simulated controller on 127.0.0.1:$porta with $esperados fuelings in its memory"

# A copy with a name of its own: its log goes to LOG/korvane-demo/ and the
# settings are read from the station folder's Conf/PDVService.ini.
nome=korvane-demo
mkdir -p "$KORVANE_HOME/bin"
cp "$build/service/lumaDockLeituraAutomacao" "$KORVANE_HOME/bin/$nome"

echo "== the service (as $nome) until they are stored (at most ${prazo}s)"
"$KORVANE_HOME/bin/$nome" &
servico=$!
gravados=0
for _ in $(seq $((prazo * 2))); do
  gravados=$(psql -At -d posto -c "select count(*) from abastecimentos")
  [ "$gravados" -ge "$esperados" ] && break
  kill -0 "$servico" 2>/dev/null || break
  sleep 0.5
done
status=0
if kill -0 "$servico" 2>/dev/null; then
  kill -TERM "$servico"
  wait "$servico" || status=$?
else
  wait "$servico" || status=$?
  echo "== the service ended by itself"
fi
servico=""
echo "== service exit status $status; $gravados of $esperados fuelings stored:"
psql -d posto -c "
  select a.controle as id, a.bomba as nozzle, a.codcb as code, a.litros as litres, a.total,
         case when c.cri_ds_md5 ~ '^[0-9a-f]{32}$' then 'yes' else 'NO' end as seal,
         coalesce(a.motivo_erro, '') as note
    from abastecimentos a left join cripto c on c.cri_id_registro = a.controle
   order by a.controle"

if [ "$gravados" -lt "$esperados" ] || [ "$status" -ne 0 ]; then
  echo "== last lines of the log:"
  tr -d '\r' < "$KORVANE_HOME/LOG/$nome/$nome.log" \
    | grep -v "^.\{24\}Script \(NAO \)\?executado" | tail -n 40 || true
  [ "$status" -ne 0 ] || status=1
fi
exit "$status"
