#!/usr/bin/env bash
# A throwaway PostgreSQL cluster: source this file, then
#   pg_cluster_start   -> exports PGHOST (socket folder), PGPORT, PGUSER, PGDATABASE
#   pg_cluster_stop    -> stops it and removes its files
# It runs as the "postgres" user when started by root, listens on 127.0.0.1
# and a private socket folder, on a free port, with trust authentication.

pg_cluster_bin() {
  local bin
  bin=$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -n 1)
  [ -n "$bin" ] || { echo "pg-cluster: PostgreSQL server binaries not found" >&2; return 1; }
  echo "$bin"
}

# The first port from $1 (default 55432) up to 55532 that nothing answers on.
# Another run may take it before its server binds: pg_cluster_start then
# tries the next one.
pg_cluster_free_port() {
  local port
  for port in $(seq "${1:-55432}" 55532); do
    if ! (exec 3<>/dev/tcp/127.0.0.1/$port) 2>/dev/null; then
      echo "$port"; return 0
    fi
  done
  return 1
}

pg_cluster_as_owner() {
  if [ "$(id -u)" -eq 0 ]; then
    runuser -u postgres -- "$@"
  else
    "$@"
  fi
}

pg_cluster_start() {
  local bin
  bin=$(pg_cluster_bin) || return 1
  PG_CLUSTER_DIR=$(mktemp -d /tmp/korvane-pg-XXXXXX)
  mkdir -p "$PG_CLUSTER_DIR/data" "$PG_CLUSTER_DIR/sock"
  [ "$(id -u)" -eq 0 ] && chown -R postgres:postgres "$PG_CLUSTER_DIR"
  chmod 755 "$PG_CLUSTER_DIR"
  pg_cluster_as_owner "$bin/initdb" -D "$PG_CLUSTER_DIR/data" -U postgres --auth=trust \
      --encoding=UTF8 --locale=C.UTF-8 >"$PG_CLUSTER_DIR/initdb.log" 2>&1 \
    || { cat "$PG_CLUSTER_DIR/initdb.log" >&2; return 1; }
  # Two runs started together see the same free port; the one whose server
  # cannot bind it moves on to the next.
  local port=55431
  while :; do
    port=$(pg_cluster_free_port $((port + 1))) || { echo "pg-cluster: no free port" >&2; return 1; }
    : > "$PG_CLUSTER_DIR/server.log"
    [ "$(id -u)" -eq 0 ] && chown postgres:postgres "$PG_CLUSTER_DIR/server.log"
    pg_cluster_as_owner "$bin/pg_ctl" -D "$PG_CLUSTER_DIR/data" -l "$PG_CLUSTER_DIR/server.log" -w \
        -o "-p $port -k $PG_CLUSTER_DIR/sock -c listen_addresses=127.0.0.1 -c max_connections=300 -c fsync=off" \
        start >/dev/null && break
    grep -q "could not bind\|could not create any TCP/IP sockets" "$PG_CLUSTER_DIR/server.log" \
      || { cat "$PG_CLUSTER_DIR/server.log" >&2; return 1; }
    echo "pg-cluster: port $port taken meanwhile, trying the next one" >&2
  done
  export PG_CLUSTER_DIR PG_CLUSTER_BIN="$bin"
  export PGHOST="$PG_CLUSTER_DIR/sock" PGPORT="$port" PGUSER=postgres PGDATABASE=postgres
  echo "pg-cluster: running on port $port (socket $PGHOST)"
}

pg_cluster_stop() {
  [ -n "${PG_CLUSTER_DIR:-}" ] && [ -d "$PG_CLUSTER_DIR" ] || return 0
  pg_cluster_as_owner "$PG_CLUSTER_BIN/pg_ctl" -D "$PG_CLUSTER_DIR/data" -m immediate stop >/dev/null 2>&1 || true
  rm -rf "$PG_CLUSTER_DIR"
  PG_CLUSTER_DIR=""
}

# A throwaway station on the cluster: database "posto" with the station
# tables and the sample station, and the connection settings the program
# reads in $KORVANE_HOME/Conf/PDVService.ini (no integrity key). Run from the
# project's root.
estacao_exemplo_start() {
  pg_cluster_start >/dev/null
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
}
