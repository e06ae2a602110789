#!/usr/bin/env bash
# The include rule's check reports every leak of a small core that has them, and only those.
set -uo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
output="$(bash "$here/../../scripts/check-includes.sh" "$here/leaky" 2>/dev/null)"
status=$?
if ((status != 1)); then
  echo "expected the check to fail (status 1), got $status" >&2
  exit 1
fi
diff <(echo "$output") "$here/leaky.expected"
