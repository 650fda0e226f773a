#!/bin/sh
# Rebuilds every model under assets/models/ with Blender in background mode,
# checks each file against the node contract, then renders the contact
# sheets under docs/models/ (skip them with --no-sheets).
# Needs the packages scripts/setup-tools.sh installs.
set -eu
here="$(cd "$(dirname "$0")" && pwd)"
for script in towers creeps props fx; do
  echo "models: $script"
  blender --background --factory-startup --python-exit-code 1 \
    --python "$here/$script.py" > "/tmp/rampart-models-$script.log" 2>&1 || {
    cat "/tmp/rampart-models-$script.log"
    echo "models: $script failed" >&2
    exit 1
  }
  grep -E '^(model|  problem)' "/tmp/rampart-models-$script.log" || true
  rm -f "/tmp/rampart-models-$script.log"
done
python3 "$here/glbcheck.py" > /dev/null || python3 "$here/glbcheck.py"
if [ "${1:-}" != "--no-sheets" ]; then
  echo "models: contact sheets"
  "$here/make_sheets.sh"
fi
