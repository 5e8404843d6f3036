# Finding and clicking the program's menus and buttons on screenshots, for the
# runs that drive one program through many steps. Sourced after
# virtual_screen.bash; screenshots go to <scratch>/<name>.xwd.

parts() { python3 "$src/tests/e2e/screen_parts.py" "$@"; }

snap() { xwd -root -silent >"$scratch/$1.xwd"; }

# Takes screenshots until two in a row agree: the program draws only for a
# while after each event, and slowly under software OpenGL.
# Usage: settled <name>
settled() {
    snap "$1"
    for _ in $(seq 40); do
        sleep 0.4
        snap "$1.next"
        cmp -s "$scratch/$1.xwd" "$scratch/$1.next.xwd" && break
        mv "$scratch/$1.next.xwd" "$scratch/$1.xwd"
    done
    rm -f "$scratch/$1.next.xwd"
}

# Moves the pointer and gives the program a moment to see it hover; every
# event keeps the program drawing for a while, so one move is made, not many.
# Usage: glide <x> <y>
glide() {
    xdotool mousemove "$1" "$2"
    sleep 0.2
}

# Prints the centre y of the lines of text in a box once a menu has opened
# there: at least <count> lines, the first within 4 pixels of <first> (or
# above it when <first> is negative), each 15 to 30 pixels below the last.
# Fails (returns 1) when none has opened after <tries> looks.
# Usage: menu_rows <x0> <x1> <y0> <first> <count> <tries>
menu_rows() {
    local x0=$1 x1=$2 y0=$3 first=$4 count=$5 tries=$6 rows
    for _ in $(seq "$tries"); do
        snap menu
        rows=$(parts "$scratch/menu.xwd" rows "$x0" "$x1" "$y0" "$(( y0 + 30 * count + 20 ))" | cut -d' ' -f2-)
        if awk -v first="$first" -v count="$count" '{
                if (NF < count) exit 1
                if (first >= 0 && ($1 - first > 4 || first - $1 > 4)) exit 1
                if (first < 0 && $1 > -first) exit 1
                for (i = 2; i <= count; i++) if ($i - $(i - 1) < 15 || $i - $(i - 1) > 30) exit 1
            }' <<<"$rows"; then
            echo "$rows"
            return 0
        fi
        sleep 0.3
    done
    return 1
}

# Waits for the window to draw its menu bar and the bench to settle; prints
# the x of the menu bar's labels: File, Edit, Add, View, Help.
menu_bar() {
    local labels
    for _ in $(seq 60); do
        settled start
        read -r -a labels <<<"$(parts "$scratch/start.xwd" menubar)"
        if (( ${#labels[@]} > 5 )); then
            echo "${labels[@]:1:5}"
            return 0
        fi
        sleep 0.5
    done
    fail "no menu bar drawn"
}

# Opens a menu from the menu bar and prints its first lines' centre y. A
# click the program took while the pointer was still arriving is made again.
# Usage: open_menu <label x> <lines>
open_menu() {
    # Every menu has five lines or more; the toolbar under a closed one has two.
    local lines=$(( $2 > 5 ? $2 : 5 ))
    for _ in 1 2 3; do
        glide "$1" 12
        sleep 0.2
        xdotool click 1
        sleep 0.3
        menu_rows "$(( $1 - 8 ))" "$(( $1 + 90 ))" 24 -60 "$lines" 8 && return 0
        # Whatever opened instead closes on a click beside the menus.
        xdotool mousemove "$(( $1 + 400 ))" 12 click 1
    done
    fail "the menu at x $1 did not open"
}

# Clicks a menu's item, by its line in the menu (0 for the first).
# Usage: menu_item <label x> <line>
menu_item() {
    local rows
    rows=$(open_menu "$1" "$(( $2 + 1 ))")
    read -r -a rows <<<"$rows"
    glide "$(( $1 + 30 ))" "${rows[$2]}"
    xdotool click 1
    xdotool mousemove 0 0
    menu_closed "$1"
}

# Waits until the menu under a menu bar label has closed, as a click on an item closes it.
# Usage: menu_closed <label x>
menu_closed() {
    for _ in $(seq 40); do
        menu_rows "$(( $1 - 8 ))" "$(( $1 + 90 ))" 24 -60 5 1 >/dev/null || return 0
        sleep 0.3
    done
    fail "the menu at x $1 stayed open"
}

# Where File > Examples and its items lie: they stay put while the window
# keeps its size. Sets examples_row, examples_x and example_rows.
# Usage: find_examples_menu <File label x>
find_examples_menu() {
    local file_x=$1 rows edge sub
    # New, Open, Save, Save as, three exports and the print template, Examples, Quit
    rows=$(open_menu "$file_x" 10)
    read -r -a rows <<<"$rows"
    examples_row=${rows[8]}
    edge=$(parts "$scratch/menu.xwd" popup_edge "$file_x" "$(( (rows[0] + rows[1]) / 2 ))" | awk '{print $2}')
    examples_x=$(( edge + 60 ))
    glide "$(( file_x + 30 ))" "$examples_row"
    sub=$(menu_rows "$(( edge + 10 ))" "$(( edge + 160 ))" "$(( examples_row - 8 ))" "$examples_row" 7 20) ||
        fail "File > Examples did not open"
    read -r -a example_rows <<<"$sub"
    xdotool mousemove "$(( file_x + 400 ))" 12 click 1
    menu_closed "$file_x"
}

# File > Examples > the example of that index, then waits for the bench to
# settle in the shot of the given name. Needs find_examples_menu's figures.
# Usage: load_example <File label x> <index> <shot>
load_example() {
    local file_x=$1 index=$2
    for _ in 1 2 3; do
        glide "$file_x" 12
        sleep 0.2
        xdotool click 1
        sleep 0.3
        glide "$(( file_x + 30 ))" "$examples_row"
        if menu_rows "$(( examples_x - 50 ))" "$(( examples_x + 100 ))" "$(( examples_row - 8 ))" \
            "$examples_row" 7 10 >/dev/null; then
            # Along the row into the submenu, then down it to the example.
            glide "$examples_x" "$examples_row"
            glide "$examples_x" "${example_rows[$index]}"
            xdotool click 1
            xdotool mousemove 0 0
            menu_closed "$file_x"
            settled "$3"
            return 0
        fi
        xdotool mousemove "$(( file_x + 400 ))" 12 click 1
        menu_closed "$file_x"
    done
    fail "File > Examples did not open"
}
