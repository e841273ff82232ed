#!/usr/bin/env bash
# Builds email-suffix as README's build line does and as the two packages
# hold it. Measures the start-up of each, and the first one's speed on large
# words and peak memory, against /bin/true and common filters.
# Usage: bench/run.sh [ROUNDS]
set -euo pipefail
cd "$(dirname "$0")/.."
cmake -S . -B build/bench >/dev/null
cmake --build build/bench >/dev/null
unpacked=$(mktemp -d)
trap 'rm -rf "$unpacked"' EXIT
for package in deb tarball; do
	cmake --workflow --preset "$package" >/dev/null
done
dpkg-deb -x build/deb/email-suffix_*.deb "$unpacked/deb"
mkdir "$unpacked/tarball"
tar -xzf build/tarball/email-suffix-*.tar.gz -C "$unpacked/tarball"
echo "$(date -u +%F), $(nproc) cores, $(uname -srm), $(g++ --version | head -n 1)"
python3 bench/measure.py build/bench/email-suffix "${1:-2000}" \
	".deb's program=$unpacked/deb/usr/bin/email-suffix" \
	"tarball's program=$(echo "$unpacked"/tarball/*/bin/email-suffix)"
