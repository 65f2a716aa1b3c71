#!/bin/sh
# Renders the frames of one animation from an SVG template and a frame table,
# and packs them in order into a frame datafile.
# Usage: make_frames.sh TEMPLATE.svg FRAMES.txt WIDTH HEIGHT WORKDIR OUT.dat
# The rendered frames (SVG and BMP) stay in WORKDIR.
# Each line of the table (blank lines and '#' lines aside) is one frame:
# name=value pairs, each replacing {name} in the template.
set -e
here=$(dirname "$0")
template=$1 table=$2 width=$3 height=$4 work=$5 out=$6
rm -rf "$work" "$out"
mkdir -p "$work" "$(dirname "$out")"

n=0
grep -v '^[[:space:]]*\(#\|$\)' "$table" | while read -r line; do
    frame=$(printf '%02d' $n)
    script=
    for pair in $line; do
        script="$script s/{${pair%%=*}}/${pair#*=}/g;"
    done
    sed "$script" "$template" > "$work/f$frame.svg"
    if grep -q '{[a-z]*}' "$work/f$frame.svg"; then
        echo "make_frames: frame $n of $table leaves a {name} unfilled" >&2
        exit 1
    fi
    sh "$here/svg2bmp.sh" "$work/f$frame.svg" "$work/f$frame.bmp" "$width" "$height" masked
    n=$((n + 1))
done
dat -bpp 32 -n0 -s1 -t BMP -a "$out" "$work"/f*.bmp > /dev/null
