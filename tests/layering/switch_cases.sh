#!/bin/sh
# Switches list every case, so that the compiler (-Wswitch) points at each
# switch that must decide what a new element kind or enum value means, where a
# default label would quietly take it in.
cd "$(dirname "$0")/../.." || exit 2
if grep -rn --include='*.cpp' --include='*.h' '\bdefault:' src; then
  echo "a switch takes a default label; list the cases instead"
  exit 1
fi
exit 0
