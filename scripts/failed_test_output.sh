#!/usr/bin/env bash
# Prints, for each test that failed in the last ctest run of a build tree,
# the last lines of its output: the end of a long log then says why, not
# only which.
#
#   scripts/failed_test_output.sh build/asan [lines]
set -uo pipefail
build=$1
lines=${2:-40}
log=$build/Testing/Temporary/LastTest.log
failed=$build/Testing/Temporary/LastTestsFailed.log
[ -s "$failed" ] && [ -f "$log" ] || exit 0
while IFS= read -r entry; do
  name=${entry#*:}
  echo "---- $build: $name (its last $lines lines)"
  # A test's output lies between its "Output:" line and "<end of output>".
  awk -v name="$name" '
    $0 ~ /^[0-9]+\/[0-9]+ Testing: / { sub(/^[0-9]+\/[0-9]+ Testing: /, ""); take = ($0 == name); next }
    take && /^Output:$/ { inside = 1; getline; next }
    take && /^<end of output>$/ { inside = 0; take = 0; next }
    inside { print }
  ' "$log" | tail -n "$lines"
done <"$failed"
