#!/usr/bin/env bash
# Builds email-suffix as README's build line does and measures its start-up,
# its speed on large words and its peak memory against common filters.
# Usage: bench/run.sh [ROUNDS]
set -euo pipefail
cd "$(dirname "$0")/.."
cmake -S . -B build/bench -DBUILD_TESTING=OFF >/dev/null
cmake --build build/bench >/dev/null
echo "$(date -u +%F), $(nproc) cores, $(uname -srm), $(g++ --version | head -n 1)"
python3 bench/measure.py build/bench/email-suffix "$@"
