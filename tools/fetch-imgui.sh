#!/usr/bin/env bash
# Fetches the Dear ImGui 1.90.1 sources from the distribution's source archive
# (trixie) into $1/imgui, through a private apt configuration under $1/apt so
# the machine's own apt set-up is left alone. The mirror is the one this
# machine already uses; apt checks signatures against its default keyring.
set -euo pipefail

dest=${1:?usage: fetch-imgui.sh DIR}
want=1.90.1
[ -f "$dest/imgui/imgui.h" ] && grep -q "IMGUI_VERSION \+\"$want\"" "$dest/imgui/imgui.h" && exit 0

# The first Debian archive mirror named in the machine's apt sources, in either
# the deb822 form or the one-line form.
mirror=$(
  {
    for f in /etc/apt/sources.list.d/*.sources; do
      [ -f "$f" ] || continue
      awk 'BEGIN{RS="";FS="\n"}
        { uris=""; suites=""
          for (i=1;i<=NF;i++) {
            if ($i ~ /^URIs:/)   { sub(/^URIs:[ \t]*/,"",$i); uris=$i }
            if ($i ~ /^Suites:/) { sub(/^Suites:[ \t]*/,"",$i); suites=$i }
          }
          if (suites ~ /(^| )bookworm( |$)/) { split(uris,u," "); print u[1] } }' "$f"
    done
    if [ -f /etc/apt/sources.list ]; then
      awk '$1=="deb" {
        i=2; if ($i ~ /^\[/) { while ($i !~ /\]$/) i++; i++ }
        if ($(i+1)=="bookworm") print $i }' /etc/apt/sources.list
    fi
  } | head -n 1
)
if [ -z "$mirror" ]; then
  echo "fetch-imgui: no Debian mirror found in the apt sources" >&2
  exit 1
fi

apt_dir="$dest/apt"
mkdir -p "$apt_dir/lists/partial" "$apt_dir/cache/archives/partial" "$apt_dir/etc/preferences.d" "$dest"
echo "deb-src $mirror trixie main" > "$apt_dir/etc/sources.list"
: > "$apt_dir/status"
opts=(
  -o "Dir::Etc::SourceList=$apt_dir/etc/sources.list"
  -o "Dir::Etc::SourceParts=-"
  -o "Dir::Etc::PreferencesParts=$apt_dir/etc/preferences.d"
  -o "Dir::State::Lists=$apt_dir/lists"
  -o "Dir::State::Status=$apt_dir/status"
  -o "Dir::Cache=$apt_dir/cache"
  -o "APT::Sandbox::User=root"
  -o "Debug::NoLocking=1"
)
apt-get "${opts[@]}" -qq update
rm -rf "$dest/src" && mkdir -p "$dest/src"
(cd "$dest/src" && apt-get "${opts[@]}" -qq source "imgui" >/dev/null)

src=$(find "$dest/src" -maxdepth 1 -mindepth 1 -type d -name 'imgui-*' | head -n 1)
if [ -z "$src" ] || ! grep -q "IMGUI_VERSION \+\"$want\"" "$src/imgui.h"; then
  echo "fetch-imgui: the archive did not give Dear ImGui $want" >&2
  exit 1
fi
rm -rf "$dest/imgui"
mv "$src" "$dest/imgui"
rm -rf "$dest/src"
