#!/bin/sh
# The direction of includes: core <- ui <- app, and inside the core, rooms in
# this order, lowest first; a room includes only itself and the rooms before it.
rooms="base model trace beams hardware analysis check sweep align report"
cd "$(dirname "$0")/../.." || exit 2
status=0
complain() { echo "$1"; status=1; }

grep -rn '#include "\(ui\|app\)/' src/core && complain "the core includes the interface"
grep -rn '#include "app/' src/ui && complain "the interface includes the program"
# App's methods live beside app.h; its folders hold parts that stand without it.
grep -rn '#include "app/app.h"' src/app/*/ && complain "a folder of src/app includes app.h"

for dir in src/core/*/; do
  room=$(basename "$dir")
  case " $rooms " in *" $room "*) ;; *) complain "src/core/$room is not in the rooms' order" ;; esac
done
[ -z "$(find src/core -maxdepth 1 -type f)" ] || complain "files at the top of src/core belong in a room"

above=$rooms
for room in $rooms; do
  above=${above#"$room"}; above=${above# }
  for higher in $above; do
    grep -rn "#include \"core/$higher/" "src/core/$room" && complain "$room includes $higher, which lies above it"
  done
done
exit $status
