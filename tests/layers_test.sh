#!/usr/bin/env bash
# Every quoted include of a layer's folder names its own folder or a layer it links, as CMake
# lists them in layers.txt ("folder: dep dep ..."). Usage: layers_test.sh SOURCE_DIR LAYERS_TXT
set -euo pipefail
src=$1
layers=$2
declare -A allowed
folders=()
while IFS= read -r line; do
  [ -n "$line" ] || continue
  folder=${line%%:*}
  deps=${line#*:}
  folders+=("$folder")
  allowed[$folder]=" $folder $(echo "$deps" | tr ';' ' ') "
done <"$layers"
[ ${#folders[@]} -gt 0 ] || { echo "no layers in $layers"; exit 1; }

# The layer an included path belongs to: the longest layer folder it starts with.
layer_of() {
  local best=""
  for f in "${folders[@]}"; do
    case "$1" in "$f"/*) [ ${#f} -gt ${#best} ] && best=$f ;; esac
  done
  echo "$best"
}

bad=0
for folder in "${folders[@]}"; do
  for file in "$src/$folder"/*.h "$src/$folder"/*.cpp; do
    [ -e "$file" ] || continue
    while IFS= read -r included; do
      layer=$(layer_of "$included")
      [ -n "$layer" ] || continue
      if [[ "${allowed[$folder]}" != *" $layer "* ]]; then
        echo "${file#"$src"/} includes $included: $folder does not link $layer"
        bad=1
      fi
    done < <(sed -n 's/^#include "\([^"]*\)".*/\1/p' "$file")
  done
done
[ $bad -eq 0 ] && echo "every include keeps to the layers (${#folders[@]} folders)"
exit $bad
