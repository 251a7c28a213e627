#!/usr/bin/env bash
# Includes point down: the shell over the input (which needs only the
# platform, but sits just below the shell), the world and the ship, those
# over the entities, and everything over geometry, images and platform.
# Prints every quoted include of a source folder from a higher one, and
# fails if any.
# Folders on one level may include each other (the World and the Ship know
# each other by design).
set -u
src="${1:-$(cd "$(dirname "$0")/../src" && pwd)}"
src="$(cd "$src" && pwd)"

level() {
  case "$1" in
    platform) echo 0 ;;
    geometry | images | audio | files | video) echo 1 ;;
    entities) echo 2 ;;
    world | ship) echo 3 ;;
    input) echo 4 ;;
    session) echo 5 ;;
    shell) echo 6 ;;
    main.cpp) echo 7 ;;
    *) echo "" ;;
  esac
}

# The folder under src/ a path lies in (or the file name at the top).
folderOf() { local rel="${1#"$src"/}"; echo "${rel%%/*}"; }

status=0
while IFS= read -r -d '' file; do
  from="$(folderOf "$file")"
  fromLevel="$(level "$from")"
  if [ -z "$fromLevel" ]; then
    echo "$file: folder '$from' has no level; give it one in $0"
    status=1
    continue
  fi
  while IFS= read -r header; do
    target=""
    if [ -f "$(dirname "$file")/$header" ]; then
      target="$(realpath -m "$(dirname "$file")/$header")"
    elif [ -f "$src/$header" ]; then
      target="$(realpath -m "$src/$header")"
    else
      continue   # not one of ours
    fi
    to="$(folderOf "$target")"
    toLevel="$(level "$to")"
    if [ -z "$toLevel" ] || [ "$toLevel" -gt "$fromLevel" ]; then
      echo "${file#"$src"/} includes ${target#"$src"/}: $from may not include $to"
      status=1
    fi
  done < <(sed -n 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*"\([^"]*\)".*/\1/p' "$file")
done < <(find "$src" -type f \( -name '*.h' -o -name '*.cpp' \) -print0 | sort -z)

# The World and the entities report what happens through world_events.h and
# never reach the audio themselves.
while IFS= read -r line; do
  echo "$line: the world and the entities never include the audio"
  status=1
done < <(grep -rn '#[[:space:]]*include[[:space:]]*"audio/' "$src/world" "$src/entities" 2>/dev/null)

# A game's session runs in a window, unseen for --verify and offscreen for
# a video alike: it never reaches GLUT or the window.
while IFS= read -r line; do
  echo "$line: a session knows no GLUT and no window"
  status=1
done < <(grep -rnE '#[[:space:]]*include[[:space:]]*[<"](GL/(free)?glut[^">]*|platform/window\.h)[">]' "$src/session" 2>/dev/null)

[ $status -eq 0 ] && echo "includes point down"
exit $status
