# The game's units as one library, described once for the game's build and
# for the fuzz build (which compiles them again with clang's instrumentation).
# Every unit of src/ but the entry point and the level code, which is a
# library of its own (see add_level_code).

set(GAME_SOURCE_DIR ${CMAKE_CURRENT_LIST_DIR}/../src)
get_filename_component(GAME_SOURCE_DIR ${GAME_SOURCE_DIR} ABSOLUTE)
include(${CMAKE_CURRENT_LIST_DIR}/../assets/GameData.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/../tools/install/WindowIcon.cmake)
find_package(PkgConfig REQUIRED)
pkg_check_modules(ALLEGRO REQUIRED IMPORTED_TARGET allegro)
# The window's class is set through Xlib on the window Allegro made.
pkg_check_modules(X11 REQUIRED IMPORTED_TARGET x11)
# Full screen covers the monitor the window is on: XRandR names the monitors.
pkg_check_modules(XRANDR REQUIRED IMPORTED_TARGET xrandr)
# Screenshots are written as PNG.
pkg_check_modules(PNG REQUIRED IMPORTED_TARGET libpng)

# The level code needs no other unit and no Allegro: a library of its own lets
# the tools that draw the levels link it alone, so that a change to the game
# rebuilds no game data.
function(add_level_code name)
  add_library(${name} STATIC ${GAME_SOURCE_DIR}/files/LevelCode.cpp)
  target_include_directories(${name} PUBLIC ${GAME_SOURCE_DIR})
endfunction()

# NAME: the library; LEVEL_CODE: the level code library it links; VERSION:
# what the game prints for --version.
function(add_game_core name level_code version)
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${GAME_SOURCE_DIR}/*.cpp)
  list(REMOVE_ITEM sources ${GAME_SOURCE_DIR}/shell/entry.cpp ${GAME_SOURCE_DIR}/files/LevelCode.cpp)
  set(generated ${CMAKE_BINARY_DIR}/generated)
  # data.dat's object order and the sprite sizes, shared with the asset build.
  write_game_data_header(${generated}/GameData.h)
  # The window's icon, an XPM made from the desktop icon and compiled in.
  make_window_icon(${generated} icon_xpm)
  make_window_icon_pixels(${generated} icon_pixels)
  add_library(${name} STATIC ${sources} ${icon_xpm} ${icon_pixels})
  target_include_directories(${name} PUBLIC ${GAME_SOURCE_DIR} ${generated})
  target_compile_definitions(${name} PRIVATE PROJECT_VERSION="${version}")
  target_link_libraries(${name} PUBLIC ${level_code} PkgConfig::ALLEGRO PkgConfig::X11 PkgConfig::XRANDR PkgConfig::PNG)
endfunction()
