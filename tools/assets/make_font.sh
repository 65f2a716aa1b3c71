#!/bin/sh
# Renders the printable ASCII characters (32 to 126) of a font file at one
# size and packs them into a font grid picture for Allegro's grabber.
# Usage: make_font.sh FONTGRID_EXE FONT_FILE POINTSIZE OUT.pcx
set -e
fontgrid=$1 font=$2 size=$3 out=$4
work=$out.glyphs
rm -rf "$work"
mkdir -p "$work"

# One label per character; label text treats %, \ and a leading @ specially.
set --
c=32
while [ $c -le 126 ]; do
    ch=$(printf "\\$(printf '%03o' $c)")
    case $c in
        32) ch='\ ' ;;
        37) ch='%%' ;;
        64) ch='\@' ;;
        92) ch='\\' ;;
    esac
    set -- "$@" "label:$ch"
    c=$((c + 1))
done

# Ink is white on black, cut hard at half intensity: the font is two-coloured.
convert -background black -fill white -font "$font" -pointsize "$size" "$@" \
    -threshold 50% -type TrueColor "BMP3:$work/g%03d.bmp"
"$fontgrid" "$out" "$work"/g*.bmp
