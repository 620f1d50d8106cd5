#!/bin/sh
# Times a no-op build (everything up to date), as `make build` runs it with its dependency
# check and configure step: median [min-max] of 5 runs in ms.
#   bench/noop-build.sh MAKE [MAKE ARGS...]
set -e
runs=""
for i in 1 2 3 4 5; do
  start=$(date +%s%N)
  "$@" build >/dev/null
  end=$(date +%s%N)
  runs="$runs $(( (end - start) / 1000000 ))"
done
echo $runs | tr ' ' '\n' | sort -n | awk '{v[NR]=$1} END {printf "no-op make build: %d [%d-%d] ms\n", v[3], v[1], v[5]}'
