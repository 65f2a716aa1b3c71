# The window's icon: an XPM made from the desktop icon, for the X11 driver to
# show, compiled into the game as ransomrun_icon. make_window_icon(DIR VAR)
# writes DIR/ransomrun_icon.xpm and names it in VAR, a source to add to the
# library that compiles Desktop.cpp, with DIR on its include path.
# make_window_icon_pixels(DIR VAR) writes DIR/ransomrun_icon_pixels.h, the
# icon at 16, 32, 48 and 64 pixels as the desktop's _NET_WM_ICON wants it.
find_program(RSVG_EXE rsvg-convert REQUIRED)
find_program(CONVERT_EXE convert REQUIRED)
set(WINDOW_ICON_SVG ${CMAKE_CURRENT_LIST_DIR}/icon.svg)

function(make_window_icon dir var)
  set(xpm ${dir}/ransomrun_icon.xpm)
  add_custom_command(OUTPUT ${xpm}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${dir}
    COMMAND ${RSVG_EXE} -w 48 -h 48 ${WINDOW_ICON_SVG} -o ${dir}/icon48.png
    COMMAND ${CONVERT_EXE} ${dir}/icon48.png ${dir}/icon48.xpm
    COMMAND sed "s/^static .*\\[\\] = {/static const char* const ransomrun_icon[] = {/"
            ${dir}/icon48.xpm > ${xpm}
    DEPENDS ${WINDOW_ICON_SVG}
    VERBATIM)
  set(${var} ${xpm} PARENT_SCOPE)
endfunction()

function(make_window_icon_pixels dir var)
  set(header ${dir}/ransomrun_icon_pixels.h)
  set(sizes 16 32 48 64)
  set(commands)
  foreach(size ${sizes})
    list(APPEND commands
      COMMAND ${RSVG_EXE} -w ${size} -h ${size} ${WINDOW_ICON_SVG} -o ${dir}/icon${size}.png
      COMMAND ${CONVERT_EXE} ${dir}/icon${size}.png -depth 8 rgba:${dir}/icon${size}.rgba)
  endforeach()
  add_custom_command(OUTPUT ${header}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${dir}
    ${commands}
    COMMAND ${CMAKE_COMMAND} -DDIR=${dir} "-DSIZES=${sizes}" -DOUT=${header}
            -P ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/IconPixels.cmake
    DEPENDS ${WINDOW_ICON_SVG} ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/IconPixels.cmake
    VERBATIM)
  set(${var} ${header} PARENT_SCOPE)
endfunction()
