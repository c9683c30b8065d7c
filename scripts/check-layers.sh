#!/usr/bin/env bash
# Holds the source tree to its layers before anything is built:
#  - a folder includes only folders added before it in the root CMakeLists.txt (the library
#    list and the deliverables, in the order the file names them), never one added after;
#  - the display-free folders include no window, dialog, device-context or toolkit header: only
#    wxBase and the wx types their headers name (the allow-list below).
# Prints each offending include as path:line and exits 1 when there is any.
set -euo pipefail
root=$(cd "${1:-$(dirname "$0")/..}" && pwd)
cd "$root"

# The folders in the order the root list adds them: add_subdirectory() calls and the items of
# PELLORA_LIBRARY_DIRS, as they stand in the file.
order=$(awk '
    /^[[:space:]]*#/ { next }
    /set\(PELLORA_LIBRARY_DIRS/ { inlist = 1; sub(/.*PELLORA_LIBRARY_DIRS/, "") }
    inlist {
        line = $0
        done = sub(/\).*/, "", line)
        n = split(line, items, /[[:space:]]+/)
        for (i = 1; i <= n; i++) if (items[i] != "") print items[i]
        if (done) inlist = 0
        next
    }
    match($0, /add_subdirectory\([^)$]*\)/) {
        dir = substr($0, RSTART + 17, RLENGTH - 18)
        if (dir != "tests" && dir != "bench") print dir
    }' CMakeLists.txt)

# Display-free folders and the wx headers they may use beyond wxBase.
displayfree="common core update model commands document export/html5"
# Inside export/html5, the dialogs and the menu entry are its GUI libraries.
displayfree_exempt="export/html5/dialogs/ export/html5/kxhtml5exportentry."
# wxBase, the image, colour and geometry types, and the few toolkit types a folder is built on
# (each named in that folder's CMakeLists.txt header).
allowed_wx="string intl log thread filename filefn utils strconv convauto platinfo stdpaths datetime
arrstr translation tokenzr msgout dynarray cmdline buffer app stream event object file ffile mstream
dir zipstrm wfstream xml/xml dynlib defs variant stopwatch timer hashmap regex sstream txtstrm
wxcrtvararg fs_mem filesys tarstrm zstream datstrm uri url sckaddr protocol/http mimetype numformatter
image colour gdicmn geometry"
allowed_extra="commands:cmdproc document:cmdproc document:docview model:textctrl model:font"

files=$(find . \( -path ./build -o -path ./tests -o -path ./bench -o -path ./.git -o -name node_modules \) -prune \
    -o -type f \( -name '*.h' -o -name '*.hpp' -o -name '*.cpp' -o -name '*.c' \) -print |
    sed 's#^\./##' | sort)
# One awk over every file, so the exit status is the whole tree's.
# shellcheck disable=SC2086
exec awk -v order="$order" -v displayfree="$displayfree" -v exempt="$displayfree_exempt" \
        -v allowed="$allowed_wx" -v extra="$allowed_extra" '
    function owner(path,    i, best) {
        best = ""
        for (i = 1; i <= ndirs; i++)
            if ((path == dirs[i] || index(path, dirs[i] "/") == 1) && length(dirs[i]) > length(best))
                best = dirs[i]
        return best
    }
    BEGIN {
        ndirs = split(order, dirs, "\n")
        for (i = 1; i <= ndirs; i++) rank[dirs[i]] = i
        n = split(displayfree, d, " "); for (i = 1; i <= n; i++) free[d[i]] = 1
        nexempt = split(exempt, ex, " ")
        n = split(allowed, a, /[[:space:]]+/); for (i = 1; i <= n; i++) ok[a[i]] = 1
        n = split(extra, e, " "); for (i = 1; i <= n; i++) okextra[e[i]] = 1
        bad = 0
    }
    FNR == 1 {
        self = owner(FILENAME)
        checkfree = (self in free)
        for (i = 1; i <= nexempt; i++) if (index(FILENAME, ex[i]) == 1) checkfree = 0
    }
    self == "" { nextfile }
    /^[[:space:]]*#[[:space:]]*include[[:space:]]*"/ {
        target = $0
        sub(/^[^"]*"/, "", target); sub(/".*/, "", target)
        to = owner(target)
        if (to != "" && to != self && rank[to] > rank[self]) {
            printf "%s:%d: %s (%s) includes %s, a layer above it\n", FILENAME, FNR, self, "upward", target
            bad = 1
        }
    }
    checkfree && /^[[:space:]]*#[[:space:]]*include[[:space:]]*</ {
        header = $0
        sub(/^[^<]*</, "", header); sub(/>.*/, "", header)
        if (header ~ /^(gtk|gdk|X11|webkit|webkit2|atk|glib)\// || header ~ /^(gtk|gdk)[a-z]*\.h$/) {
            printf "%s:%d: display-free %s includes <%s>\n", FILENAME, FNR, self, header
            bad = 1
        } else if (header ~ /^wx\//) {
            name = substr(header, 4); sub(/\.h$/, "", name)
            if (!(name in ok) && !((self ":" name) in okextra)) {
                printf "%s:%d: display-free %s includes <%s>\n", FILENAME, FNR, self, header
                bad = 1
            }
        }
    }
    END { exit bad }' $files
