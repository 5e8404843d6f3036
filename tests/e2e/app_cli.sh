#!/usr/bin/env bash
# The command line without a window: --version, and --check-files with every
# file present and with one image missing (on a copy of the program).
# Usage: app_cli.sh <program> <source dir> <scratch dir>
set -euo pipefail
source "$(dirname "$0")/lib/windowless.bash" "$@"

# --version: exactly one line, exit 0, even after a file name; later options unread
out=$("$program" --version)
[ "$out" = "Lumenfold 1.1" ] || fail "--version printed '$out'"
out=$("$program" no-such-file.lfl --version --check-files)
[ "$out" = "Lumenfold 1.1" ] || fail "a file named before --version was looked at: '$out'"

# A copy of the program beside its own assets folder; an earlier run's copy
# would hold assets/assets and the image it removed.
rm -rf "$scratch/app"
mkdir -p "$scratch/app"
cp "$program" "$scratch/app/lumenfold"
cp -r "$(dirname "$program")/assets" "$scratch/app/assets"

set +e
out=$("$scratch/app/lumenfold" --check-files)
rc=$?
set -e
echo "$out"
[ $rc -eq 0 ] || fail "--check-files exit code $rc with every file present"
[ "$(echo "$out" | head -1)" = "Lumenfold 1.1" ] || fail "first line"
echo "$out" | grep -qx "assets: $scratch/app/assets" || fail "assets folder not found beside the program"
echo "$out" | grep -qx "settings file: $XDG_CONFIG_HOME/lumenfold/lumenfold_layout.ini" || fail "settings file"
[ "$(echo "$out" | grep -c ' ok$')" -eq 5 ] || fail "five files ok"
echo "$out" | grep -Eq '^  ray trace          ok \([1-9][0-9]* rays\)$' || fail "ray trace line"
[ "$(echo "$out" | tail -1)" = "all files present" ] || fail "last line"

rm "$scratch/app/assets/icon.rgba"
set +e
out=$("$scratch/app/lumenfold" --check-files)
rc=$?
set -e
echo "$out"
[ $rc -eq 1 ] || fail "--check-files exit code $rc with icon.rgba missing"
echo "$out" | grep -qx '  icon.rgba          MISSING' || fail "icon.rgba not reported missing"
[ "$(echo "$out" | tail -1)" = "some files are missing" ] || fail "last line with a file missing"
echo "PASS"
