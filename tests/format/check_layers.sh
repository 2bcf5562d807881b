#!/usr/bin/env bash
# Fails when an include runs against the direction the folders depend in:
#   ledger ← the features' core files ← shell ← the features' panes and controllers ← app.
# No file outside src/app includes app/, src/ledger includes no other folder, and only the
# main window's frame includes the frame's generated form.
# Usage: check_layers.sh REPO_ROOT
set -eu
root=${1:?usage: check_layers.sh REPO_ROOT}
cd "$root/src"
status=0
report() {
  if [ -n "$2" ]; then
    echo "check_layers: $1:" >&2
    echo "$2" >&2
    status=1
  fi
}
report "outside src/app, a file includes app/" \
  "$(grep -rn --include='*.h' --include='*.cpp' '#include "app/' . | grep -v '^\./app/' || true)"
report "src/ledger includes another folder" \
  "$(grep -rnE '#include "(accounts|records|reports|online|shell|ui|app)/' ledger || true)"
frame=$(grep -rln --include='*.cpp' --include='*.h' '#include "ui_MainWindow.h"' . || true)
if [ "$frame" != "./app/MainWindowFrame.cpp" ]; then
  report "the frame's form is included by other files than app/MainWindowFrame.cpp" "$frame"
fi
exit $status
