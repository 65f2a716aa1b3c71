#include "world/CAnim.h"

#include "files/DatafileCheck.h"
#include "helpers/RegularFile.h"

#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>

namespace {

// Longest datafile path a description may name.
const int PATH_CHARS = 255;
// A description is five short fields; anything far larger is no description.
const long DESCRIPTION_BYTES = 64 * 1024;

struct Description {
    int count;
    int speed;
    char path[PATH_CHARS + 1];
    int first;
    int last;
};

// One blank-separated token of at most size - 1 characters. A longer token
// is refused rather than cut, so a long path never names the wrong file.
bool readToken(FILE* file, char* buf, int size)
{
    char format[16];
    snprintf(format, sizeof format, " %%%ds", size - 1);
    if (fscanf(file, format, buf) != 1)
        return false;
    int next = fgetc(file);
    return next == EOF || isspace(next);
}

bool readInt(FILE* file, int* value)
{
    char buf[16];
    if (!readToken(file, buf, sizeof buf))
        return false;
    errno = 0;
    char* end = nullptr;
    long parsed = strtol(buf, &end, 10);
    if (end == buf || *end != '\0' || errno == ERANGE || parsed < INT_MIN || parsed > INT_MAX)
        return false;
    *value = static_cast<int>(parsed);
    return true;
}

bool readDescription(const char* path, Description* d)
{
    FILE* file = openRegularFile(path, "r", DESCRIPTION_BYTES);
    if (!file)
        return false;
    bool ok = readInt(file, &d->count) && readInt(file, &d->speed)
              && readToken(file, d->path, sizeof d->path)
              && readInt(file, &d->first) && readInt(file, &d->last);
    fclose(file);
    return ok && d->count >= 1 && d->first >= 0 && d->first < d->count
           && d->last >= 0 && d->last < d->count;
}

// The first count objects must all be bitmaps, or a frame would be read
// from something that is not a picture.
bool holdsBitmaps(const DATAFILE* data, int count)
{
    for (int i = 0; i < count; i++) {
        if (data[i].type == DAT_END || data[i].type != DAT_BITMAP || !data[i].dat)
            return false;
    }
    return true;
}

// What one animation may take; past it, the animation is refused as damaged,
// before anything is loaded. Frames of at most 1024 by 1024, and a frame
// datafile of at most 16 MiB once loaded, each bitmap at 4 bytes a pixel and
// anything else at its size (the frame copies and their mirrored copies then
// take twice that again). The items of a level that use one animation share
// one copy of it. The game's largest, the pirate's eight 120 by 160 frames,
// takes 600 KiB.
const DatafileLimits FRAME_LIMITS = {1024, 16L << 20};

// Memory bitmaps. X11's drivers have no video memory but the screen itself:
// a "video" frame would be a part of a screen larger than the page, drawn on
// in plain sight, and every change of screen mode (F11, F10) destroys video
// bitmaps, which the frames must outlive.
BITMAP* makeFrameBitmap(int w, int h)
{
    return create_bitmap(w, h);
}

BITMAP* frameOf(const DATAFILE* data, int i)
{
    return static_cast<BITMAP*>(data[i].dat);
}

} // namespace

CAnim::CAnim()
    : frame_data(nullptr), frames(nullptr), flipped_frames(nullptr), frame_count(0),
      current_frame(0), base_speed(0), ticks_left(0), loaded(false), stopped(false),
      first_frame(0), last_frame(0), new_first_frame(-1), new_last_frame(-1), widest(0),
      speed(0), table_size(0)
{
    init();
}

CAnim::~CAnim()
{
    // Copies share the frames: only destroy releases them.
}

void CAnim::init()
{
    loaded = false;
    stopped = false;
    current_frame = 0;
    first_frame = 0;
    last_frame = 0;
    new_first_frame = -1;
    new_last_frame = -1;
    widest = 0;
}

void CAnim::create(const char* path)
{
    Description d;
    if (!path || !readDescription(path, &d))
        return;
    // Tables are built once; a description asking for more frames than they
    // hold would send playback past their end.
    if (frames && d.count > table_size)
        return;
    if (!frame_data) {
        DATAFILE* data = loadDatafileChecked(d.path, &FRAME_LIMITS);
        if (!data)
            return;
        if (!holdsBitmaps(data, d.count)) {
            unload_datafile(data);
            return;
        }
        frame_data = data;
    }
    if (!frames && !buildFrames(d.count)) {
        destroy();
        return;
    }

    frame_count = d.count;
    base_speed = d.speed;
    first_frame = d.first;
    last_frame = d.last;
    ticks_left = base_speed;
    current_frame = first_frame;
    resetSpeed();
    loaded = true;

    widest = 0;
    for (int i = 0; i < frame_count; i++) {
        if (frameOf(frame_data, i)->w > widest)
            widest = frameOf(frame_data, i)->w;
    }
}

bool CAnim::buildFrames(int count)
{
    frames = new BITMAP*[count]();
    flipped_frames = new BITMAP*[count]();
    table_size = count;
    for (int i = 0; i < count; i++) {
        BITMAP* source = frameOf(frame_data, i);
        frames[i] = makeFrameBitmap(source->w, source->h);
        flipped_frames[i] = makeFrameBitmap(source->w, source->h);
        if (!frames[i] || !flipped_frames[i])
            return false;
        blit(source, frames[i], 0, 0, 0, 0, source->w, source->h);
        // Mirrored from the datafile's copy, as the frame is.
        clear_to_color(flipped_frames[i], bitmap_mask_color(flipped_frames[i]));
        draw_sprite_h_flip(flipped_frames[i], source, 0, 0);
    }
    return true;
}

void CAnim::destroy()
{
    if (frame_data)
        unload_datafile(frame_data);
    for (int i = 0; i < table_size; i++) {
        if (frames[i])
            destroy_bitmap(frames[i]);
        if (flipped_frames[i])
            destroy_bitmap(flipped_frames[i]);
    }
    delete[] frames;
    delete[] flipped_frames;
    frame_data = nullptr;
    frames = nullptr;
    flipped_frames = nullptr;
    table_size = 0;
    loaded = false;
}

int CAnim::move()
{
    stopped = (speed == 0);
    if (stopped)
        return -1;
    if (ticks_left > 0) {
        ticks_left--;
    } else {
        current_frame++;
        ticks_left = speed;
    }
    if (current_frame <= last_frame)
        return -1;
    if (new_first_frame != -1 && new_last_frame != -1) {
        first_frame = new_first_frame;
        last_frame = new_last_frame;
        new_first_frame = -1;
        new_last_frame = -1;
    }
    current_frame = first_frame;
    return 1;
}

// The current frame of a table, or null when nothing is loaded or bounds set
// by hand have taken playback outside the frames there are.
BITMAP* CAnim::shownFrame(BITMAP** table)
{
    if (!loaded || current_frame < 0 || current_frame >= frame_count)
        return nullptr;
    return table[current_frame];
}

void CAnim::draw(BITMAP* bmp, float x, float y)
{
    BITMAP* frame = shownFrame(frames);
    if (frame)
        draw_sprite(bmp, frame, static_cast<int>(x), static_cast<int>(y));
}

void CAnim::draw_h_flipped(BITMAP* bmp, float x, float y)
{
    BITMAP* frame = shownFrame(flipped_frames);
    if (frame)
        draw_sprite(bmp, frame, static_cast<int>(x), static_cast<int>(y));
}

BITMAP* CAnim::return_current_frame()
{
    return frames ? shownFrame(frames) : nullptr;
}

BITMAP* CAnim::return_frame(int i)
{
    if (!frames || i < 0 || i >= frame_count)
        return nullptr;
    return frames[i];
}

int CAnim::ret_first_w()
{
    BITMAP* frame = shownFrame(frames);
    return frame ? frameOf(frame_data, current_frame)->w : 0;
}

int CAnim::ret_first_h()
{
    BITMAP* frame = shownFrame(frames);
    return frame ? frameOf(frame_data, current_frame)->h : 0;
}

int CAnim::ret_widest()
{
    return widest;
}

void CAnim::set_bounds(int first, int last)
{
    if (first != -1)
        first_frame = first;
    if (last != -1)
        last_frame = last;
}

void CAnim::set_new_bounds(int first, int last)
{
    new_first_frame = first;
    new_last_frame = last;
}

void CAnim::setSpeed(int newSpeed)
{
    speed = newSpeed;
}

void CAnim::resetSpeed()
{
    speed = base_speed;
}
