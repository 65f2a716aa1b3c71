/*
 * Fills an in-memory datafile by index with samples, fonts, one tune and bitmaps for the rest. The
 * entries hold bare pointers, so samples and bitmaps are also kept in their own vectors for the
 * destructor to free; the font is Allegro's global one and the tune a member, so neither is
 * destroyed.
 */
#include "fake_data.h"

#include "shell/main.h"

FakeData::FakeData() : entries(DATA_OBJECTS + 1), tune()
{
    tune.divisions = 120;
    for (int i = 0; i < DATA_OBJECTS; i++) {
        DATAFILE& entry = entries[i];
        if (i == SND_BOOST || i == SND_LOSS || i == SND_CLICK || i == SND_GO) {
            samples.push_back(create_sample(8, FALSE, 11025, 64));
            entry = {samples.back(), DAT_SAMPLE, 0, nullptr};
        } else if (i == FNT_HEADLINE || i == FNT_SMALL || i == FNT_COUNTDOWN) {
            entry = {font, DAT_FONT, 0, nullptr};
        } else if (i == MID_MUSIC) {
            entry = {&tune, DAT_MIDI, 0, nullptr};
        } else {
            int w = i == BMP_MENU ? 800 : i >= BMP_STORY ? 400 : 20;
            int h = i == BMP_MENU ? 600 : i >= BMP_STORY ? 300 : 20;
            bitmaps.push_back(create_bitmap(w, h));
            clear_to_color(bitmaps.back(), makecol(10 * i, 100, 50));
            entry = {bitmaps.back(), DAT_BITMAP, 0, nullptr};
        }
    }
    // The extra slot ends the array for code that walks it to DAT_END.
    entries[DATA_OBJECTS] = {nullptr, DAT_END, 0, nullptr};
}

FakeData::~FakeData()
{
    for (SAMPLE* s : samples)
        destroy_sample(s);
    for (BITMAP* b : bitmaps)
        destroy_bitmap(b);
}
