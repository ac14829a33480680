#!/usr/bin/env bash
# Runs one GoogleTest case as CTest found it, and lets it pass only when its
# process both exits 0 and printed GoogleTest's own verdict for that case
# ("[       OK ]" or "[  SKIPPED ]" with its name): a process that ends with 0
# without running it (a Wine start that died, a filter that matched nothing)
# fails. Commands without a --gtest_filter (the test listing) run as they are,
# what they say on standard error going to <listing log>: the first Wine start
# of a run, and the services it boots, speak there.
#   gtest-gate.sh <listing log> <command...> --gtest_filter=<Suite.Name> [arguments...]
set -u
listing_log=$1
shift
name=
for argument in "$@"; do
  case $argument in
  --gtest_filter=*) name=${argument#--gtest_filter=} ;;
  esac
done
if [ -z "$name" ]; then
  mkdir -p "$(dirname "$listing_log")"
  exec "$@" 2>>"$listing_log"
fi

output=$(mktemp "${TMPDIR:-/tmp}/vek-gtest-gate.XXXXXX")
trap 'rm -f "$output"' EXIT
"$@" 2>&1 | tee "$output"
status=${PIPESTATUS[0]}
if [ "$status" -ne 0 ]; then
  exit "$status"
fi
if grep -qF -e "[       OK ] $name (" -e "[  SKIPPED ] $name (" "$output"; then
  exit 0
fi
echo "gtest-gate: the process exited 0 without GoogleTest's result for $name"
exit 1
