#!/usr/bin/env bash
# A throw-away PostgreSQL server for tests and CI.
#
#   pg-server.sh start DIR     makes a cluster in DIR/data (DIR is created and
#                              must be empty or absent), starts it on 127.0.0.1
#                              on a free port and writes the connection
#                              settings to DIR/env (PGHOST, PGPORT, PGUSER,
#                              PGDATABASE as shell assignments) and prints them
#   pg-server.sh stop DIR      fast shutdown, then DIR is removed
#   pg-server.sh run CMD...    start in a temporary folder, run CMD with the
#                              settings in its environment, stop whatever
#                              CMD does; exits with CMD's status
#
# The server listens on 127.0.0.1 only (and a socket inside DIR), accepts the
# roles of the cluster without a password from this machine (trust: the
# cluster lives only as long as the tests and holds demo data), except
# members of the role zel_pw_users, who must give a password, and runs as an
# unprivileged user: PostgreSQL refuses to run as root, and CI runs as root,
# so then the cluster belongs to "nobody".
#
# When no server binaries are found, "start" writes the reason to
# DIR/unavailable and exits 0, so tests can skip with that reason; any other
# failure is an error.
set -euo pipefail

superuser=zel_pg_admin

find_bindir() {
  if [ -n "${ZEL_PG_BINDIR:-}" ]; then
    echo "$ZEL_PG_BINDIR"
    return
  fi
  local dir
  for dir in $(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V -r); do
    if [ -x "$dir/initdb" ] && [ -x "$dir/pg_ctl" ]; then
      echo "$dir"
      return
    fi
  done
  if command -v initdb >/dev/null && command -v pg_ctl >/dev/null; then
    dirname "$(command -v initdb)"
  fi
}

# Runs a command as the cluster's owner.
as_owner() {
  if [ "$(id -u)" -eq 0 ]; then
    setpriv --reuid=nobody --regid="$(id -g nobody)" --clear-groups --reset-env -- "$@"
  else
    "$@"
  fi
}

start() {
  local dir=$1
  mkdir -p "$dir"
  dir=$(cd "$dir" && pwd)
  if [ -n "$(ls -A "$dir")" ]; then
    echo "pg-server.sh: $dir is not empty" >&2
    return 1
  fi
  local bindir
  bindir=$(find_bindir)
  if [ -z "$bindir" ]; then
    echo "PostgreSQL server binaries (initdb, pg_ctl) not found; install Debian's postgresql package" \
      | tee "$dir/unavailable" >&2
    return 0
  fi
  if [ "$(id -u)" -eq 0 ]; then
    # The owner must also be able to reach DIR through its parents (a
    # folder under /tmp is).
    chown nobody "$dir"
  fi
  as_owner "$bindir/initdb" -D "$dir/data" -U "$superuser" -A trust -E UTF8 --locale=C.UTF-8 \
    --no-sync >"$dir/initdb.log" 2>&1 || { cat "$dir/initdb.log" >&2; return 1; }
  # Members of the role zel_pw_users must give their password (for the
  # tests of the password prompt); the rules are read top down.
  local hba="$dir/data/pg_hba.conf"
  as_owner sh -c "{ echo 'host all +zel_pw_users 127.0.0.1/32 scram-sha-256'; cat '$hba'; } >'$hba.new' && mv '$hba.new' '$hba'"

  local port tries
  for tries in 1 2 3 4 5 6 7 8; do
    port=$((20000 + RANDOM % 40000))
    if ss -Hltn "sport = :$port" 2>/dev/null | grep -q .; then
      continue
    fi
    if as_owner "$bindir/pg_ctl" -D "$dir/data" -l "$dir/server.log" -w -t 60 \
        -o "-c listen_addresses=127.0.0.1 -p $port -c unix_socket_directories=$dir -c fsync=off \
            -c synchronous_commit=off -c full_page_writes=off -c max_connections=100" \
        start >/dev/null; then
      {
        echo "PGHOST=127.0.0.1"
        echo "PGPORT=$port"
        echo "PGUSER=$superuser"
        echo "PGDATABASE=postgres"
        echo "ZEL_PG_BINDIR=$bindir"
      } >"$dir/env"
      cat "$dir/env"
      return 0
    fi
  done
  echo "pg-server.sh: the server did not start; its log:" >&2
  cat "$dir/server.log" >&2 || true
  return 1
}

stop() {
  local dir=$1
  [ -d "$dir" ] || return 0
  if [ -f "$dir/data/postmaster.pid" ]; then
    local bindir
    bindir=$(sed -n 's/^ZEL_PG_BINDIR=//p' "$dir/env" 2>/dev/null || true)
    [ -n "$bindir" ] || bindir=$(find_bindir)
    as_owner "$bindir/pg_ctl" -D "$dir/data" -m fast -w stop >/dev/null || true
  fi
  rm -rf "$dir"
}

case "${1:-}" in
  start)
    [ $# -eq 2 ] || { echo "usage: $0 start DIR" >&2; exit 2; }
    start "$2"
    ;;
  stop)
    [ $# -eq 2 ] || { echo "usage: $0 stop DIR" >&2; exit 2; }
    stop "$2"
    ;;
  run)
    shift
    [ $# -ge 1 ] || { echo "usage: $0 run CMD..." >&2; exit 2; }
    dir=$(mktemp -d "${TMPDIR:-/tmp}/zel-pg.XXXXXX")
    trap 'stop "$dir"' EXIT
    trap 'exit 130' INT TERM
    start "$dir" >/dev/null
    if [ -f "$dir/env" ]; then
      set -a
      # shellcheck disable=SC1091
      . "$dir/env"
      set +a
    fi
    export ZEL_PG_SERVER_DIR="$dir"
    status=0
    "$@" || status=$?
    exit $status
    ;;
  *)
    echo "usage: $0 start DIR | stop DIR | run CMD..." >&2
    exit 2
    ;;
esac
