#!/bin/sh
# Renders an SVG picture to a 24-bit BMP for Allegro's grabber.
# Usage: svg2bmp.sh IN.svg OUT.bmp WIDTH HEIGHT opaque|masked
#   opaque: transparent parts become white.
#   masked: transparent parts become the mask colour, bright pink. The alpha
#           is cut at half: a pixel at least half covered keeps its own colour,
#           any other becomes pure pink, so no pink fringe is blended in.
set -e
in=$1 out=$2 width=$3 height=$4 mode=$5
png=$out.png
rsvg-convert -w "$width" -h "$height" -f png -o "$png" "$in"
case $mode in
    opaque) convert "$png" -background white -alpha remove -alpha off -type TrueColor "BMP3:$out" ;;
    masked) convert "$png" -channel A -threshold 50% +channel -background '#ff00ff' -alpha remove \
                -alpha off -type TrueColor "BMP3:$out" ;;
    *) echo "svg2bmp: mode must be opaque or masked" >&2; exit 1 ;;
esac
rm -f "$png"
