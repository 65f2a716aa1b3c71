// The benchmarks' bare baseline, made from the game's own drawing: one frame
// of a screen is recorded call by call as Allegro is asked to draw it onto
// the page, and replayed by plain Allegro calls onto another bitmap. So a
// change to a screen changes both sides of a ratio, and nothing is drawn by
// hand twice.
//
// The recording layer is installed only while the one frame is drawn: the
// page gets a copy of its drawing table (GFX_VTABLE) whose entries note the
// call and then draw as before, and each font a copy of its table whose
// `render` notes the whole text (so a replay draws text with textout_ex, as
// a bare program would, and not glyph by glyph). Calls that Allegro's own
// routines make from inside a noted call are not noted again. The clip
// rectangle and the drawing mode and blender are noted where they change.
// Whatever writes the page's memory directly is missed; `differingPixels`
// between the game's page and a replay shows it.
#ifndef BENCH_RECORD_H
#define BENCH_RECORD_H

#include <allegro.h>
#include <allegro/internal/aintern.h>

#include <cstring>
#include <functional>
#include <list>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

class FrameRecord {
public:
    // Draws one frame (drawFrame, onto page) with every drawing onto page
    // noted; the fonts of datafile (nested ones too) and Allegro's own font
    // are followed for text.
    void record(BITMAP* page, DATAFILE* datafile, void (*drawFrame)());
    // The noted calls, in order, onto target (a bitmap of the page's size
    // and colour depth).
    void replay(BITMAP* target) const { for (const Call& call : calls) call(target); }
    // Calls noted (drawing calls, texts and changes of clip or mode).
    size_t retCallCount() const { return calls.size(); }
    // One more call, given the bitmap it draws onto.
    using Call = std::function<void(BITMAP*)>;
    void addCall(Call call) { calls.push_back(std::move(call)); }

private:
    std::vector<Call> calls;
};

// Pixels that differ between two bitmaps of the same size and depth (all of
// them when the sizes differ).
inline long differingPixels(BITMAP* a, BITMAP* b)
{
    if (a->w != b->w || a->h != b->h || bitmap_color_depth(a) != bitmap_color_depth(b))
        return long(a->w) * a->h;
    long count = 0;
    for (int y = 0; y < a->h; y++)
        for (int x = 0; x < a->w; x++)
            count += getpixel(a, x, y) != getpixel(b, x, y);
    return count;
}

// The state of one recording; Allegro's tables hold plain function pointers,
// so it is one object for the whole program.
struct FrameRecorder {
    FrameRecord* record = nullptr;
    BITMAP* page = nullptr;
    int depth = 0;  // calls under way: only the outermost is noted
    GFX_VTABLE* pageTable = nullptr;
    GFX_VTABLE original{};
    GFX_VTABLE noting{};
    struct FontTables {
        FONT_VTABLE* original;
        FONT_VTABLE noting;
    };
    std::list<FontTables> fontTables;
    std::vector<std::pair<FONT*, FONT_VTABLE*>> fonts;

    struct Clip {
        int clip, cl, ct, cr, cb;
        bool operator==(const Clip& o) const
        {
            return clip == o.clip && cl == o.cl && ct == o.ct && cr == o.cr && cb == o.cb;
        }
    } lastClip{-1, 0, 0, 0, 0};
    struct Mode {
        int mode;
        BITMAP* pattern;
        int xAnchor, yAnchor;
        BLENDER_FUNC blender;
        int blenderColour, blenderAlpha;
        bool operator==(const Mode& o) const
        {
            return mode == o.mode && pattern == o.pattern && xAnchor == o.xAnchor &&
                   yAnchor == o.yAnchor && blender == o.blender &&
                   blenderColour == o.blenderColour && blenderAlpha == o.blenderAlpha;
        }
    } lastMode{-1, nullptr, 0, 0, nullptr, 0, 0};

    static FrameRecorder& the()
    {
        static FrameRecorder recorder;
        return recorder;
    }

    // Before a noted call: the page's clip and the drawing mode, where they
    // changed since the last one.
    void noteState()
    {
        Clip clip{page->clip, page->cl, page->ct, page->cr, page->cb};
        if (!(clip == lastClip)) {
            lastClip = clip;
            record->addCall([clip](BITMAP* target) {
                set_clip_rect(target, clip.cl, clip.ct, clip.cr - 1, clip.cb - 1);
                set_clip_state(target, clip.clip);
            });
        }
        Mode mode{_drawing_mode, _drawing_pattern, _drawing_x_anchor, _drawing_y_anchor,
                  _blender_func32, _blender_col_32, _blender_alpha};
        if (!(mode == lastMode)) {
            lastMode = mode;
            record->addCall([mode](BITMAP*) {
                drawing_mode(mode.mode, mode.pattern, mode.xAnchor, mode.yAnchor);
                _blender_func32 = mode.blender;
                _blender_col_32 = mode.blenderColour;
                _blender_alpha = mode.blenderAlpha;
            });
        }
    }

    // The page among a call's arguments is the replay's target.
    template <typename T> static T onto(T value, BITMAP*, BITMAP*) { return value; }
    static BITMAP* onto(BITMAP* bmp, BITMAP* page, BITMAP* target)
    {
        return bmp == page ? target : bmp;
    }
};

// A noting entry of the page's table for the entry Member of signature
// void(A...), whose argument number Target is the bitmap drawn onto: notes
// the call with its arguments when it is the outermost call onto the page,
// then draws through the page's own entry.
template <typename F> struct NotingEntry;
template <typename... A> struct NotingEntry<void (*)(A...)> {
    template <void (*GFX_VTABLE::*Member)(A...), size_t Target> static void call(A... args)
    {
        FrameRecorder& r = FrameRecorder::the();
        void (*draw)(A...) = r.original.*Member;
        std::tuple<A...> saved(args...);
        if (r.depth == 0 && r.record && std::get<Target>(saved) == r.page) {
            r.noteState();
            BITMAP* page = r.page;
            r.record->addCall([draw, page, saved](BITMAP* target) {
                std::apply([&](A... a) { draw(FrameRecorder::onto(a, page, target)...); }, saved);
            });
        }
        r.depth++;
        draw(args...);
        r.depth--;
    }
};

// The entries Allegro leaves empty for this kind of bitmap stay empty.
#define NOTE_ONTO(name, target)                                                           \
    if (r.original.name)                                                                  \
    r.noting.name = NotingEntry<decltype(r.original.name)>::call<&GFX_VTABLE::name, target>
#define NOTE_ENTRY(name) NOTE_ONTO(name, 0)
#define NOTE_BLIT(name) NOTE_ONTO(name, 1)

// A font's render with the text noted, drawn again by textout_ex.
inline void notingRender(const FONT* f, const char* text, int fg, int bg, BITMAP* bmp, int x,
                         int y)
{
    FrameRecorder& r = FrameRecorder::the();
    const FONT_VTABLE* original = nullptr;
    for (auto& font : r.fonts)
        if (font.first == f)
            original = font.second;
    if (r.depth == 0 && r.record && bmp == r.page) {
        r.noteState();
        FONT* font = const_cast<FONT*>(f);
        std::string saved = text;
        r.record->addCall([font, saved, fg, bg, x, y](BITMAP* target) {
            textout_ex(target, font, saved.c_str(), x, y, fg, bg);
        });
    }
    r.depth++;
    original->render(f, text, fg, bg, bmp, x, y);
    r.depth--;
}

inline void followFont(FrameRecorder& r, FONT* f)
{
    for (auto& font : r.fonts)
        if (font.first == f)
            return;
    FrameRecorder::FontTables* tables = nullptr;
    for (FrameRecorder::FontTables& known : r.fontTables)
        if (known.original == f->vtable)
            tables = &known;
    if (!tables) {
        r.fontTables.push_back({f->vtable, *f->vtable});
        tables = &r.fontTables.back();
        tables->noting.render = notingRender;
    }
    r.fonts.push_back({f, f->vtable});
    f->vtable = &tables->noting;
}

inline void followFonts(FrameRecorder& r, DATAFILE* datafile)
{
    for (int i = 0; datafile && datafile[i].type != DAT_END; i++) {
        if (datafile[i].type == DAT_FONT)
            followFont(r, static_cast<FONT*>(datafile[i].dat));
        else if (datafile[i].type == DAT_FILE)
            followFonts(r, static_cast<DATAFILE*>(datafile[i].dat));
    }
}

inline void FrameRecord::record(BITMAP* page, DATAFILE* datafile, void (*drawFrame)())
{
    calls.clear();
    FrameRecorder& r = FrameRecorder::the();
    r.record = this;
    r.page = page;
    r.depth = 0;
    r.lastClip = {-1, 0, 0, 0, 0};
    r.lastMode = {-1, nullptr, 0, 0, nullptr, 0, 0};
    r.pageTable = page->vtable;
    r.original = *page->vtable;
    r.noting = r.original;
    NOTE_ENTRY(putpixel);
    NOTE_ENTRY(vline);
    NOTE_ENTRY(hline);
    NOTE_ENTRY(hfill);
    NOTE_ENTRY(line);
    NOTE_ENTRY(fastline);
    NOTE_ENTRY(rectfill);
    NOTE_ENTRY(triangle);
    NOTE_ENTRY(draw_sprite);
    NOTE_ENTRY(draw_256_sprite);
    NOTE_ENTRY(draw_sprite_v_flip);
    NOTE_ENTRY(draw_sprite_h_flip);
    NOTE_ENTRY(draw_sprite_vh_flip);
    NOTE_ENTRY(draw_trans_sprite);
    NOTE_ENTRY(draw_trans_rgba_sprite);
    NOTE_ENTRY(draw_lit_sprite);
    NOTE_ENTRY(draw_rle_sprite);
    NOTE_ENTRY(draw_trans_rle_sprite);
    NOTE_ENTRY(draw_trans_rgba_rle_sprite);
    NOTE_ENTRY(draw_lit_rle_sprite);
    NOTE_ENTRY(draw_character);
    NOTE_ENTRY(draw_glyph);
    NOTE_BLIT(blit_from_memory);
    NOTE_BLIT(blit_from_system);
    NOTE_BLIT(blit_to_self);
    NOTE_BLIT(blit_to_self_forward);
    NOTE_BLIT(blit_to_self_backward);
    NOTE_BLIT(blit_between_formats);
    NOTE_BLIT(masked_blit);
    NOTE_ENTRY(clear_to_color);
    NOTE_ENTRY(pivot_scaled_sprite_flip);
    NOTE_BLIT(do_stretch_blit);
    NOTE_ENTRY(draw_gouraud_sprite);
    NOTE_ENTRY(rect);
    NOTE_ENTRY(circle);
    NOTE_ENTRY(circlefill);
    NOTE_ENTRY(ellipse);
    NOTE_ENTRY(ellipsefill);
    NOTE_ENTRY(arc);
    NOTE_ENTRY(floodfill);
    NOTE_ENTRY(draw_sprite_ex);
    // Polygons, splines and the 3D routines pass pointers to the caller's
    // points; Allegro fills those through hfill and putpixel, noted above.
    page->vtable = &r.noting;
    followFonts(r, datafile);
    followFont(r, font);

    drawFrame();

    page->vtable = r.pageTable;
    for (auto& f : r.fonts)
        f.first->vtable = f.second;
    r.fonts.clear();
    r.record = nullptr;
    r.page = nullptr;
}

#undef NOTE_BLIT
#undef NOTE_ENTRY
#undef NOTE_ONTO

#endif
