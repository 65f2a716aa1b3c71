# Script mode: writes OUT, a C header holding the raw RGBA pictures SIZES
# (each DIR/iconN.rgba) as the CARDINAL list of X's _NET_WM_ICON: width,
# height, then one 0xAARRGGBB number a pixel, for every size in turn.
set(text "// Made by IconPixels.cmake from the game's icon.\nstatic const unsigned long ransomrun_icon_pixels[] = {\n")
foreach(size ${SIZES})
  file(READ ${DIR}/icon${size}.rgba hex HEX)
  string(LENGTH "${hex}" length)
  math(EXPR expected "${size} * ${size} * 8")
  if(NOT length EQUAL expected)
    message(FATAL_ERROR "icon${size}.rgba holds ${length} hex digits, not ${expected}")
  endif()
  # rrggbbaa -> 0xaarrggbb
  string(REGEX REPLACE "(..)(..)(..)(..)" "0x\\4\\1\\2\\3," pixels "${hex}")
  string(APPEND text "    ${size}, ${size},\n    ${pixels}\n")
endforeach()
string(APPEND text "};\n")
file(WRITE ${OUT} "${text}")
