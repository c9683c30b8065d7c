#!/bin/sh
# The media converter the exports run: converter.bat SOURCE DESTINATION. Writes DESTINATION
# (the container follows its extension) in a form browsers play, and prints ffmpeg's
# "Duration:" and "time=" lines, which the runner follows for its progress.
# "file:" keeps a name from being read as another protocol ("concat:", "http:") or, starting
# with '-', as an option.
PATH=/usr/bin:/bin:$PATH
export PATH
exec ffmpeg -hide_banner -nostdin -y -i "file:$1" -pix_fmt yuv420p "file:$2"
