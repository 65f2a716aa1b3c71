#!/bin/sh
# Builds the patch set for Allegro's software MIDI player from Debian's
# freepats, with only the instruments that the tune plays.
# Usage: make_patches.sh FREEPATS_INDEX FREEPATS_DIR WORKDIR TUNE.mid OUT.dat
# pat2dat and Allegro read the Gravis index format: instruments numbered
# from 1, drums by note number inside a "129 begin_multipatch" block. The
# index is rewritten in that form (Debian's is TiMidity's: instruments from
# 0 under "bank 0", drums under "drumset 0") and placed next to links to the
# freepats files, since patch paths are taken relative to the index.
set -e
index=$1 freepats=$2 work=$3 tune=$4 out=$5
rm -rf "$work"
mkdir -p "$work" "$(dirname "$out")"
# Allegro's synthesiser keeps 31 bytes of a patch's name and never finds a
# longer one in the set: each patch gets a short name, "t" and the program or
# "d" and the note, linked to its freepats file.
awk -v links="$work/links.txt" '
    $1 == "drumset" && $2 == 0 { close_drums(); section = "drums"; print "129 begin_multipatch"; next }
    $1 == "drumset" || $1 == "bank" { close_drums(); section = ($1 == "bank" && $2 == 0) ? "tones" : ""; next }
    $1 ~ /^[0-9]+$/ && section == "drums" { name = sprintf("d%03d.pat", $1); print $1, name; print name, $2 > links }
    $1 ~ /^[0-9]+$/ && section == "tones" { name = sprintf("t%03d.pat", $1); print $1 + 1, name; print name, $2 > links }
    function close_drums() { if (section == "drums") print "end_multipatch" }
    END { close_drums() }
' "$index" > "$work/default.cfg"
while read -r name target; do
    ln -sf "$freepats/$target" "$work/$name"
done < "$work/links.txt"
pat2dat -o -vv "$out" "$work/default.cfg" "$tune" > "$work/pat2dat.log" 2>&1
if grep -q "can't find" "$work/pat2dat.log"; then
    grep "can't find" "$work/pat2dat.log" >&2
    exit 1
fi
