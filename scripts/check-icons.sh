#!/usr/bin/env bash
# Every icon a toolbar or menu names must be drawn: its base name must stand in
# data/icons/icons.map, else the program shows a blank square in its place. Reads the names
# where the code gives them:
#  - the command icon table and the menu rows of app/kxui.cpp ({id, "name"}, ..., "name"});
#  - the named tools and menu entries of app/ (Named(id, kind, label, "name", ...),
#    MenuIcon::Named[Disabled], "name");
#  - pictures asked for by name (GetBitmap("name", ...), GetGraphicsBitmap("name", ...));
#  - the timeline's toolbar, ruler, row headers and menus (TimelineIcon(wxS("name"), ...),
#    named("name"), RulerIcon("name", ...), bitmap(wxS("name"), ...), BarMenuIcon("name"),
#    AppendBarItem(..., "name"));
#  - the cursor path's menu (AppendCursorMenuItem(..., "name"));
#  - the library pages' tools (kxLibraryIcon("name"), {kxLIB..., _(".."), _(".."), "name", ...}).
# Prints each missing name with the file that names it and exits 1 when there is any.
set -euo pipefail
root=$(cd "${1:-$(dirname "$0")/..}" && pwd)
cd "$root"

map=data/icons/icons.map
known=$(awk '!/^[[:space:]]*(#|$)/ { print $1 }' "$map" | sort -u)

name='[A-Za-z0-9_-]+'
uses() {
    # file:name pairs for one pattern, which may span lines; \K starts the name, the
    # lookahead ends it.
    { grep -rHozP --include='*.cpp' "$1" "${@:2}" 2>/dev/null || true; } | tr '\0' '\n'
}
used=$(
    {
        uses "\\{[0-9]+,\\s*\"\\K${name}(?=\"\\})" app/kxui.cpp
        uses "\\{[0-9]+,\\s*wxTRANSLATE\\(\"[^\"]*\"\\),\\s*(?:\"[^\"]*\"|nullptr),\\s*\"\\K${name}(?=\"\\})" app/kxui.cpp
        uses "Named\\([0-9]+,\\s*Kind::[A-Za-z]+,\\s*[^\"]*\"(?:[^\"\\\\]|\\\\.)*\"\\)?,\\s*\"\\K${name}(?=\")" app
        uses "MenuIcon::Named(?:Disabled)?,\\s*\"\\K${name}(?=\")" app
        uses "Get(?:Graphics)?Bitmap\\(\"\\K${name}(?=\")" app canvas editors dialogs timeline widgets imageeditor capture
        uses "(?:TimelineIcon\\(wxS\\(|named\\()\"\\K${name}(?=\")" timeline
        uses "(?:RulerIcon\\(|bitmap\\(wxS\\(|BarMenuIcon\\()\"\\K${name}(?=\")" timeline
        uses "AppendBarItem\\([^;]*,\\s*\"\\K${name}(?=\"(?:,[^;]*)?\\);)" timeline
        uses "AppendCursorMenuItem\\([^;]*,\\s*\"\\K${name}(?=\"\\);)" canvas
        uses "kxLibraryIcon\\(\"\\K${name}(?=\")" editors
        uses "\\{kxLIB[A-Z_]+,\\s*_\\(\"[^\"]*\"\\),\\s*_\\(\"[^\"]*\"\\),\\s*\"\\K${name}(?=\")" editors
    } | sort -u
)

missing=0
while IFS=: read -r file icon; do
    [ -n "$icon" ] || continue
    if ! grep -qxF -- "$icon" <<<"$known"; then
        echo "$file: icon \"$icon\" is not in $map" >&2
        missing=1
    fi
done <<<"$used"
exit $missing
