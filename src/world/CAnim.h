// CAnim: one animation. A small text file (.anm) gives the frame count, the
// speed, the datafile holding the frames and the loop bounds; loading copies
// every frame into a bitmap of its own plus a mirrored copy, so drawing is a
// single masked blit either way. Held by value: copies share the frames and
// play on their own. Nothing is released unless destroy is called, and then
// for every copy at once. One move is one logic step. Frames larger than
// 1024 by 1024, or frame datafiles taking more than 16 MiB, are refused.
#ifndef CANIM_H
#define CANIM_H

#include <allegro.h>

class CAnim
{
public:
    CAnim();
    ~CAnim();

    void init();
    void create(const char* path);
    void destroy();
    int move();  // 1 when this step wrapped back to the loop's first frame, else -1
    void draw(BITMAP* bmp, float x, float y);
    void draw_h_flipped(BITMAP* bmp, float x, float y);

    BITMAP* return_current_frame();
    BITMAP* return_frame(int i);
    int ret_first_w();  // size of the frame being shown; 0 when not loaded
    int ret_first_h();
    int ret_widest();
    void set_bounds(int first, int last);      // -1 leaves that bound alone
    void set_new_bounds(int first, int last);  // applied at the next wrap
    void setSpeed(int newSpeed);
    void resetSpeed();

    bool retLoaded() const { return loaded; }
    int retCurrentFrame() const { return current_frame; }
    int retFrameCount() const { return frame_count; }

private:
    bool buildFrames(int count);
    BITMAP* shownFrame(BITMAP** table);

    DATAFILE* frame_data;
    BITMAP** frames;
    BITMAP** flipped_frames;
    int frame_count;
    int current_frame;
    int base_speed;
    int ticks_left;
    bool loaded;
    bool stopped;
    int first_frame;
    int last_frame;
    int new_first_frame;
    int new_last_frame;
    int widest;
    int speed;
    int table_size;  // entries in the frame tables, whatever frame_count says later
};

#endif
