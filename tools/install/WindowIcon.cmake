# The window's icon: an XPM made from the desktop icon, for the X11 driver to
# show, compiled into the game as ransomrun_icon. make_window_icon(DIR VAR)
# writes DIR/ransomrun_icon.xpm and names it in VAR, a source to add to the
# library that compiles Desktop.cpp, with DIR on its include path.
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
