#include "Present.h"

#include <cstdint>
#include <cstring>
#include <vector>

PresentArea presentArea(int targetW, int targetH)
{
    // Whichever side is short for 4:3 decides; the other gets the bars.
    int w = targetW;
    int h = targetW * PAGE_H / PAGE_W;
    if (h > targetH) {
        h = targetH;
        w = targetH * PAGE_W / PAGE_H;
    }
    return {(targetW - w) / 2, (targetH - h) / 2, w, h};
}

// ---------------------------------------------------------------------------
// Scaling by area

namespace {

// One target pixel along an axis: the page pixel it starts in, the next one,
// and the first one's share of it out of 256.
struct Tap {
    int first;
    int next;
    unsigned weight;
};

// The target pixel d covers the page from d * from / to to (d + 1) * from / to;
// counted in 1/to of a page pixel that is d * from to (d + 1) * from.
std::vector<Tap> axisTaps(int from, int to)
{
    std::vector<Tap> taps(to);
    for (int d = 0; d < to; d++) {
        long start = long(d) * from;
        long end = start + from;
        int first = int(start / to);
        long boundary = long(first + 1) * to;
        unsigned weight = 256;
        if (end > boundary)
            weight = unsigned(((boundary - start) * 256 + from / 2) / from);
        taps[d] = {first, first + 1 < from ? first + 1 : first, weight};
    }
    return taps;
}

// a/256 of p and the rest of q, red and blue together, then green.
inline uint32_t mix(uint32_t p, uint32_t q, uint32_t a)
{
    uint32_t b = 256 - a;
    uint32_t rb = (((p & 0xFF00FF) * a + (q & 0xFF00FF) * b) >> 8) & 0xFF00FF;
    uint32_t g = (((p & 0x00FF00) * a + (q & 0x00FF00) * b) >> 8) & 0x00FF00;
    return rb | g;
}

void mixRows(const uint32_t* p, const uint32_t* q, uint32_t a, uint32_t* out, int n)
{
    for (int i = 0; i < n; i++)
        out[i] = mix(p[i], q[i], a);
}

struct AreaScaler {
    int w = 0, h = 0;
    std::vector<Tap> across, down;
    std::vector<uint32_t> rows;  // every page row, scaled across

    void prepare(int targetW, int targetH)
    {
        if (targetW == w && targetH == h)
            return;
        w = targetW;
        h = targetH;
        across = axisTaps(PAGE_W, w);
        down = axisTaps(PAGE_H, h);
        rows.assign(size_t(w) * PAGE_H, 0);
    }

    void scaleAcross(BITMAP* page)
    {
        for (int y = 0; y < PAGE_H; y++) {
            const uint32_t* in = reinterpret_cast<const uint32_t*>(page->line[y]);
            uint32_t* out = &rows[size_t(y) * w];
            for (int x = 0; x < w; x++) {
                const Tap& t = across[x];
                out[x] = t.weight == 256 ? in[t.first] : mix(in[t.first], in[t.next], t.weight);
            }
        }
    }

    void scaleDown(BITMAP* dst)
    {
        size_t bytes = size_t(w) * sizeof(uint32_t);
        for (int y = 0; y < h; y++) {
            const Tap& t = down[y];
            uint32_t* out = reinterpret_cast<uint32_t*>(dst->line[y]);
            const uint32_t* first = &rows[size_t(t.first) * w];
            if (t.weight == 256)
                std::memcpy(out, first, bytes);
            else
                mixRows(first, &rows[size_t(t.next) * w], t.weight, out, w);
        }
    }
};

AreaScaler areaScaler;

bool wholeFactor(int w, int h)
{
    return w % PAGE_W == 0 && h % PAGE_H == 0 && w / PAGE_W == h / PAGE_H;
}

}  // namespace

void scalePage(BITMAP* page, BITMAP* dst)
{
    if (wholeFactor(dst->w, dst->h)) {
        stretch_blit(page, dst, 0, 0, PAGE_W, PAGE_H, 0, 0, dst->w, dst->h);
        return;
    }
    areaScaler.prepare(dst->w, dst->h);
    areaScaler.scaleAcross(page);
    areaScaler.scaleDown(dst);
}

// ---------------------------------------------------------------------------
// The present step

static BITMAP* ownTarget = nullptr;
// The target the bars were last drawn on: a new screen gets them anew.
static BITMAP* barredTarget = nullptr;
static int barredW = 0, barredH = 0;
// The page scaled to a fractional size, then copied whole to the target.
static BITMAP* scaled = nullptr;

void setPresentTarget(BITMAP* target)
{
    ownTarget = target;
    screenChanged();
}

void screenChanged()
{
    barredTarget = nullptr;
}

static BITMAP* scaledBitmap(int w, int h)
{
    if (scaled && (scaled->w != w || scaled->h != h)) {
        destroy_bitmap(scaled);
        scaled = nullptr;
    }
    if (!scaled)
        scaled = create_bitmap_ex(32, w, h);
    return scaled;
}

void presentPage(BITMAP* page)
{
    BITMAP* target = ownTarget ? ownTarget : screen;
    if (!target)
        return;
    int targetW = target == screen ? SCREEN_W : target->w;
    int targetH = target == screen ? SCREEN_H : target->h;
    PresentArea area = presentArea(targetW, targetH);
    if (target != barredTarget || targetW != barredW || targetH != barredH) {
        clear_to_color(target, makecol(0, 0, 0));
        barredTarget = target;
        barredW = targetW;
        barredH = targetH;
    }
    if (area.w == PAGE_W && area.h == PAGE_H) {
        blit(page, target, 0, 0, area.x, area.y, PAGE_W, PAGE_H);
    } else if (wholeFactor(area.w, area.h)) {
        stretch_blit(page, target, 0, 0, PAGE_W, PAGE_H, area.x, area.y, area.w, area.h);
    } else if (BITMAP* between = scaledBitmap(area.w, area.h)) {
        scalePage(page, between);
        blit(between, target, 0, 0, area.x, area.y, area.w, area.h);
    }
}
