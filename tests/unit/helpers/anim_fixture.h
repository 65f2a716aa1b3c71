// Animation files the tests make for themselves in the process's scratch
// directory: frame datafiles (bitmaps written with Allegro's packfile
// routines), animation descriptions and the item lists that name them.
#ifndef ANIM_FIXTURE_H
#define ANIM_FIXTURE_H

#include <allegro.h>

#include <string>
#include <utility>
#include <vector>

#include "scratch_directory.h"

// A w by h bitmap of one colour whose leftmost column is mask pink.
BITMAP* makeFrame(int w, int h, int colour);

// Packs the bitmaps, in order, into a datafile at 32 bits; "" when it cannot
// be written.
// extraFile, when given, is added after them as a plain data object.
std::string makeFrameData(const std::string& name, const std::vector<BITMAP*>& frames,
                          const std::string& extraFile = "");

// Frames of the given widths, height 10, colours told apart by their green.
std::string makeFramesOfWidths(const std::string& name, const std::vector<int>& widths);

// An uncompressed datafile of black 32-bit frames of the given sizes, written
// directly with the pixels left as a hole in the file: even huge frames cost
// no disk and no time to make.
std::string makeBlankFrames(const std::string& name, const std::vector<std::pair<int, int>>& sizes);

// An animation description "count speed datafile first last".
std::string makeAnim(const std::string& name, int count, int speed, const std::string& data,
                     int first, int last);

// A still animation of one 20 by 10 frame in colour whose leftmost column is
// mask pink, so drawn pixels show where the corner went and the mirroring.
// Returns the description's path, or empty when the frames could not be made.
std::string makeMarkedSprite(const std::string& name, int colour);

// A list file naming the given animations, preceded by count.
std::string makeList(const std::string& name, const std::string& count,
                     const std::vector<std::string>& anims);

#endif
