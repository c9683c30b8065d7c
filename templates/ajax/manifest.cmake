# Writes the AJAX simulation's Standard manifest (OUT) from the HTML5 Standard one (IN): the same
# player, files, parameters and presets under a uuid of its own, so that a project keeps the
# values it chose for each export apart.
# Usage: cmake -DIN=<html5 manifest.json> -DOUT=<manifest.json> -P manifest.cmake
file(READ "${IN}" manifest)
string(JSON manifest SET "${manifest}" template uuid "\"0c7d5e92-8a41-4f3b-b6e2-5d19a7f3c428\"")
string(JSON manifest SET "${manifest}" template description
       "\"Slides with a toolbar for navigation, captions, volume and the list of steps, for the AJAX simulation\"")
file(WRITE "${OUT}" "${manifest}\n")
