#!/usr/bin/env bash
# Two runs started together see the same free port, and the slower one's
# server then cannot bind it: it must take the next port, not fail after its
# whole build. Here a socket bound (not listening) to the port plays the
# other run's server. Run from the project's root.
source scripts/pg-cluster.sh
pg_cluster_bin >/dev/null 2>&1 || { echo "skip: no PostgreSQL server binaries"; exit 77; }
command -v python3 >/dev/null || { echo "skip: no python3"; exit 77; }

pasta=$(mktemp -d)
porta=$(pg_cluster_free_port) || { echo "no free port"; exit 1; }
python3 -c 'import socket, sys, time
s = socket.socket()
s.bind(("127.0.0.1", int(sys.argv[1])))
print("pronto", flush=True)
time.sleep(120)' "$porta" > "$pasta/ocupante" &
ocupante=$!
trap 'kill $ocupante 2>/dev/null; pg_cluster_stop; rm -rf "$pasta"' EXIT
for _ in $(seq 50); do grep -q pronto "$pasta/ocupante" && break; sleep 0.1; done
grep -q pronto "$pasta/ocupante" || { echo "the port $porta could not be held"; exit 1; }

pg_cluster_start || { echo "FAIL: the cluster did not start beside a taken port"; exit 1; }
[ "$PGPORT" != "$porta" ] || { echo "FAIL: runs on the taken port $porta"; exit 1; }
[ "$("$PG_CLUSTER_BIN/psql" -tA -c 'select 1')" = 1 ] || { echo "FAIL: no answer on port $PGPORT"; exit 1; }
echo "ok: port $porta taken, the cluster runs on $PGPORT"
