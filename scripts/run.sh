#!/usr/bin/env bash
# Builds the reader (release build in build-release) and starts it with the
# packets named on the command line. With none, it writes the demonstration
# packet into the reader's data folder and opens that.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/setup.sh

BUILD=build-release
# Only what this script starts: the reader with the libraries it loads at
# run time (the explorer, the zip library under both its names, the
# printer) and the programs it starts (pkzip, pkunzip), and the builder of
# the demonstration packet. The help file and the history are copied beside
# the program when the build is configured.
TARGETS=(ovqwk32 OvExplr xcdzip32 OvPrint pkzip pkunzip qwkbuild)
cmake -S . -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$BUILD" -j "$(nproc)" --target "${TARGETS[@]}"
BIN="$PWD/$BUILD/bin"

# The reader's data folder: OVQWK_DATA, else the program's folder when it is
# writable, else the user's data folder.
data_folder() {
  if [ -n "${OVQWK_DATA:-}" ]; then
    echo "$OVQWK_DATA"
  elif [ -w "$BIN" ]; then
    echo "$BIN"
  else
    echo "${XDG_DATA_HOME:-$HOME/.local/share}/OvrikQWK"
  fi
}

if [ $# -eq 0 ]; then
  DATA="$(data_folder)"
  mkdir -p "$DATA"
  PACKET="$DATA/LPOINT.QWK"
  "$BIN/qwkbuild" demo "$PACKET"
  set -- "$PACKET"
fi

exec "$BIN/ovqwk32" "$@"
