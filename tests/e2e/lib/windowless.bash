# Sourced by the scripts of the windowless commands with their own arguments,
# <program> <source dir> <scratch dir>: sets $program and $src, and leaves the
# shell in a fresh scratch folder with a home of its own and no display, so
# that no window system and no user setting can reach the run.
program=$1
src=$2
scratch=$3
rm -rf "$scratch"
mkdir -p "$scratch/home"
export HOME=$scratch/home XDG_CONFIG_HOME=$scratch/home/.config
unset DISPLAY WAYLAND_DISPLAY
cd "$scratch"
source "$src/tests/e2e/lib/expect_exit.bash"
