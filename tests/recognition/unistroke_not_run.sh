#!/usr/bin/env bash
# Stands in for the unistroke evaluation when its logs are missing: says so in the test output, and
# fails where the logs are required (CI), or reports a skip (exit status 77) everywhere else.
# Usage: unistroke_not_run.sh <logs folder> <ON|OFF: required>
logs="$1"
required="$2"
echo "unistroke evaluation: not run, logs missing at $logs"
case "$required" in
  ON | on | 1 | TRUE | true | YES | yes)
    echo "unistroke evaluation: the logs are required here (VELKIN_REQUIRE_UNISTROKE)" >&2
    exit 1 ;;
esac
exit 77
