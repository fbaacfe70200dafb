#!/usr/bin/env bash
# Builds everything and starts the console with the demo database.
#   run-console.sh [console options]            the demo database (SQLite)
#   run-console.sh --db postgresql://role@host:port/database
#                                               a database on a server
#   run-console.sh --pg-demo [console options]  the demo database on a
#                                               throw-away PostgreSQL server
# Without a display it starts the console on a virtual display (Xvfb), walks
# through the main job unattended and saves screenshots into a folder whose
# path it prints.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${ZEL_BUILD_DIR:-$root/build}"
"$root/scripts/build.sh"
console="$build/bin/ZelConsole"

# --pg-demo: the same on a throw-away PostgreSQL server (scripts/pg-server.sh)
# with the demo database and a login role per demo user; the console works
# as the demo administrator's role. The server goes when the console ends.
if [ "${1:-}" = "--pg-demo" ]; then
  shift
  exec "$root/scripts/pg-server.sh" run "$root/scripts/run-console.sh" --pg-demo-started "$@"
fi
if [ "${1:-}" = "--pg-demo-started" ]; then
  shift
  "$ZEL_PG_BINDIR/createdb" zel_demo
  "$build/bin/zel-demo-db" --create-roles "postgresql://$PGUSER@$PGHOST:$PGPORT/zel_demo"
  address="postgresql://admin@$PGHOST:$PGPORT/zel_demo"
  echo "Console on $address"
  if [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; then
    "$console" --db "$address" "$@"
    exit
  fi
  shots="${ZEL_SCREENSHOTS:-$root/screenshots/$(date +%Y%m%d-%H%M%S)-pg}"
  mkdir -p "$shots"
  for lang in ru en; do
    xvfb-run -a -s "-screen 0 1280x800x24" "$console" --walk "$shots/$lang" --lang "$lang" --db "$address" "$@"
  done
  echo "Screenshots: $shots/ru and $shots/en"
  exit
fi

if [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; then
  exec "$console" "$@"
fi

shots="${ZEL_SCREENSHOTS:-$root/screenshots/$(date +%Y%m%d-%H%M%S)}"
mkdir -p "$shots"
echo "No display: running the console on a virtual display (Xvfb) for an unattended walk, in Russian and in English."
# Each walk works on a demo database of its own (made on first start) unless
# a database folder is named on the command line.
for lang in ru en; do
  db=()
  case " $* " in *" --db "*) ;; *) mkdir -p "$shots/$lang-db"; db=(--db "$shots/$lang-db") ;; esac
  xvfb-run -a -s "-screen 0 1280x800x24" "$console" --walk "$shots/$lang" --lang "$lang" "${db[@]}" "$@"
done
echo "Screenshots: $shots/ru and $shots/en"
