#!/usr/bin/env bash
# The stand-in server's control tool (palindo-ctl), pointed at the work root that ./scripts/run.sh uses, so that
# it reaches the running client's stand-in from any terminal:
#   ./scripts/ctl.sh status              # any palindo-ctl command (see Platform/Palindo/README.md)
#   ./scripts/ctl.sh --print-paths       # the client's folders and files under the same work root
# PALINDO_DATA_ROOT, when set, wins as it does for run.sh; QEL_BIN_DIR names another build's bin folder.
set -euo pipefail
checkout="$(cd "$(dirname "$0")/.." && pwd)"
export PALINDO_DATA_ROOT="${PALINDO_DATA_ROOT:-$checkout/build/work-root}"
bin="${QEL_BIN_DIR:-$checkout/build/release/bin}"

if [ "${1:-}" = "--print-paths" ]; then
  program="$bin/QELPalindo"
else
  program="$bin/palindo-ctl"
fi
if [ ! -x "$program" ]; then
  echo "$program is not built yet: run ./scripts/run.sh once first." >&2
  exit 1
fi
exec "$program" "$@"
