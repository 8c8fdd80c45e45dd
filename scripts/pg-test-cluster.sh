#!/usr/bin/env bash
# A throwaway PostgreSQL cluster for the tests of the server mode:
#   pg-test-cluster.sh start DIR   initdb into DIR as an unprivileged user and start it, listening
#                                  only on a Unix socket in DIR; prints libpq's connection string
#   pg-test-cluster.sh stop DIR    stops it and removes DIR
#   pg-test-cluster.sh pause DIR   stops it at once, as a server switched off, keeping its data
#   pg-test-cluster.sh resume DIR  starts it again on the same data
# The superuser is "lunaresca" (trust on the socket); the role "cassa" logs in only with its
# password "giusta" (scram-sha-256), for the tests of a refused password.
set -euo pipefail
cmd=${1:?start|stop}
dir=${2:?folder}
bindir=$(pg_config --bindir 2>/dev/null || true)
if [ ! -x "$bindir/initdb" ]; then
  bindir=$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -n 1)
fi
[ -x "$bindir/initdb" ] || { echo "PostgreSQL (initdb) non è installato: make test lo installa." >&2; exit 1; }
# The server refuses to run as root: root hands it to the postgres user.
as=()
if [ "$(id -u)" -eq 0 ]; then as=(runuser -u postgres --); fi
case $cmd in
  start)
    if [ -f "$dir/data/postmaster.pid" ]; then
      "${as[@]}" "$bindir/pg_ctl" -D "$dir/data" -m immediate stop >/dev/null 2>&1 || true
    fi
    rm -rf "$dir"
    mkdir -p "$dir"
    if [ ${#as[@]} -gt 0 ]; then chown postgres "$dir"; fi
    "${as[@]}" "$bindir/initdb" -D "$dir/data" -U lunaresca -A trust -E UTF8 --locale=C --no-sync >"$dir/initdb.log" 2>&1 \
      || { cat "$dir/initdb.log" >&2; exit 1; }
    printf 'local all cassa scram-sha-256\nlocal all all trust\n' >"$dir/pg_hba.conf"
    if [ ${#as[@]} -gt 0 ]; then chown postgres "$dir/pg_hba.conf"; fi
    "${as[@]}" cp "$dir/pg_hba.conf" "$dir/data/pg_hba.conf"
    "${as[@]}" "$bindir/pg_ctl" -D "$dir/data" -l "$dir/server.log" -w -t 60 \
      -o "-k $dir -c listen_addresses='' -p 5432 -c fsync=off -c max_connections=200" start >/dev/null \
      || { cat "$dir/server.log" >&2; exit 1; }
    "$bindir/psql" -X -q -h "$dir" -p 5432 -U lunaresca -d postgres \
      -c "CREATE ROLE cassa LOGIN PASSWORD 'giusta' CREATEDB" >/dev/null
    echo "host=$dir port=5432 user=lunaresca"
    ;;
  pause)
    "${as[@]}" "$bindir/pg_ctl" -D "$dir/data" -m immediate -w stop >/dev/null
    ;;
  resume)
    "${as[@]}" "$bindir/pg_ctl" -D "$dir/data" -l "$dir/server.log" -w -t 60 \
      -o "-k $dir -c listen_addresses='' -p 5432 -c fsync=off -c max_connections=200" start >/dev/null \
      || { cat "$dir/server.log" >&2; exit 1; }
    ;;
  stop)
    if [ -f "$dir/data/postmaster.pid" ]; then
      "${as[@]}" "$bindir/pg_ctl" -D "$dir/data" -m immediate -w stop >/dev/null 2>&1 || true
    fi
    rm -rf "$dir"
    ;;
  *)
    echo "uso: $0 start|stop|pause|resume CARTELLA" >&2
    exit 2
    ;;
esac
