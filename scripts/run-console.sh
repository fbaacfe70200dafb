#!/usr/bin/env bash
# Builds everything and starts the console with the demo database.
# Without a display it starts the console on a virtual display (Xvfb), walks
# through the main job unattended and saves screenshots into a folder whose
# path it prints.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${ZEL_BUILD_DIR:-$root/build}"
"$root/scripts/build.sh"
console="$build/bin/ZelConsole"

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
