#!/bin/sh
# The link launcher of the window libraries: check-link.sh <cmake> <settings> <link command>
# Checks every object the link command takes (cmake/FinoraCheckLink.cmake), then links.
cmake=$1
settings=$2
shift 2
"$cmake" -DFINORA_SETTINGS="$settings" -P "$(dirname "$0")/FinoraCheckLink.cmake" -- "$@" && exec "$@"
