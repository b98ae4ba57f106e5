#!/usr/bin/env bash
# Fails when a tracked C++ file differs from what .clang-format asks for.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
mapfile -t files < <(git ls-files '*.cpp' '*.h' '*.hpp')
[ ${#files[@]} -eq 0 ] && exit 0
if ! clang-format --dry-run --Werror "${files[@]}" 2>/tmp/format-check.$$; then
  echo "Formatting differs from .clang-format (run: clang-format -i <file>):" >&2
  grep -o '^[^:]*' /tmp/format-check.$$ | sort -u >&2
  rm -f /tmp/format-check.$$
  exit 1
fi
rm -f /tmp/format-check.$$
echo "check-format: ${#files[@]} files formatted"
