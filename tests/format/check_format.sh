#!/bin/sh
# Fails when a C++ file under src, tests or bench is not laid out the way clang-format lays it
# out with the repository's .clang-format. Fix with: clang-format -i FILE...
# Usage: check_format.sh REPO_ROOT
set -eu

root=${1:?usage: check_format.sh REPO_ROOT}
cd "$root"

if ! command -v clang-format >/dev/null 2>&1; then
  echo "check_format: clang-format is not installed (scripts/install-deps.sh installs it)" >&2
  exit 1
fi

find src tests bench -type f \( -name '*.cpp' -o -name '*.h' \) \
  -exec clang-format --dry-run --Werror {} +
