# Facts that the asset build and the game share, written once: the objects of
# data.dat in index order and the sizes the characters and items are drawn at.
# The asset build makes data.dat from this list (assets/CMakeLists.txt); the
# game gets the same facts as C++ names from the header that
# write_game_data_header writes.

# data.dat's objects in index order: the name the game knows the object by
# ("-" for one the game reaches by counting on from the named one before it),
# its type for Allegro's dat, and its file in the asset build's datafile folder.
set(DATAFILE_OBJECTS
  "SND_BOOST SAMP d00_pickup_good.wav"
  "SND_LOSS SAMP d01_pickup_bad.wav"
  "SND_CLICK SAMP d02_menu_click.wav"
  "FNT_HEADLINE FONT d03_headline.pcx"
  "FNT_SMALL FONT d04_small.pcx"
  "FNT_COUNTDOWN FONT d05_digits.pcx"
  "BMP_PLUS BMP d06_plus.bmp"
  "BMP_MINUS BMP d07_minus.bmp"
  "BMP_BAR BMP d08_bar.bmp"
  "MID_MUSIC MIDI d09_music.mid"
  "SND_GO SAMP d10_go.wav"
  "BMP_STORY BMP d11_story1.bmp"
  "- BMP d12_story2.bmp"
  "- BMP d13_story3.bmp"
  "- BMP d14_story4.bmp"
  "BMP_MENU BMP d15_menu.bmp")

# Sprite sizes in pixels, width and height: every frame of the animation is
# drawn at this size, and the game gives the character the same box.
set(PIRATE_SIZE 120 160)
set(LEP_SIZE 115 111)
set(ITEM_SIZE 36 36)

# The C++ header: enum DataIndex, the object types by index, the sprite sizes.
# Rewritten only when its content changes, so nothing rebuilds for nothing.
function(write_game_data_header path)
  set(DAT_TYPE_SAMP DAT_SAMPLE)
  set(DAT_TYPE_FONT DAT_FONT)
  set(DAT_TYPE_BMP DAT_BITMAP)
  set(DAT_TYPE_MIDI DAT_MIDI)
  set(indices "")
  set(types "")
  set(index 0)
  foreach(object ${DATAFILE_OBJECTS})
    separate_arguments(object)
    list(GET object 0 name)
    list(GET object 1 type)
    if(NOT name STREQUAL "-")
      string(APPEND indices "    ${name} = ${index},\n")
    endif()
    string(APPEND types "    ${DAT_TYPE_${type}},\n")
    math(EXPR index "${index} + 1")
  endforeach()
  set(sizes "")
  foreach(sprite PIRATE LEP ITEM)
    list(GET ${sprite}_SIZE 0 width)
    list(GET ${sprite}_SIZE 1 height)
    string(APPEND sizes "const int ${sprite}_WIDTH = ${width};\n"
                        "const int ${sprite}_HEIGHT = ${height};\n")
  endforeach()
  file(CONFIGURE OUTPUT ${path} @ONLY CONTENT [[
// GameData: what the game and its asset build agree on, generated from
// assets/GameData.cmake (edit it there): the objects of data.dat in index
// order and the sprite sizes.
#ifndef GAMEDATA_H
#define GAMEDATA_H

#include <allegro.h>

// Indices into data.dat.
enum DataIndex {
@indices@    DATA_OBJECTS = @index@
};

// The Allegro type of each object.
const int DATA_OBJECT_TYPES[DATA_OBJECTS] = {
@types@};

// Sprite sizes in pixels.
@sizes@
#endif
]])
endfunction()
