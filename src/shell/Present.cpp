#include "shell/Present.h"

#include <cstdint>
#include <vector>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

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

// a/256 of p and the rest of q in each channel: red and blue together, then
// green and the unused top byte.
inline uint32_t mix(uint32_t p, uint32_t q, uint32_t a)
{
    uint32_t b = 256 - a;
    uint32_t rb = (((p & 0xFF00FF) * a + (q & 0xFF00FF) * b) >> 8) & 0xFF00FF;
    uint32_t ag = (((p >> 8) & 0xFF00FF) * a + ((q >> 8) & 0xFF00FF) * b) & 0xFF00FF00;
    return rb | ag;
}

#ifdef __SSE2__
// Four pixels at once: each channel widened to 16 bits, where p * a + q * b
// (a + b = 256) cannot overflow. aLow and aHigh hold the weights of pixels
// 0-1 and 2-3, one per channel.
inline __m128i mix4(__m128i p, __m128i q, __m128i aLow, __m128i aHigh)
{
    const __m128i zero = _mm_setzero_si128();
    const __m128i whole = _mm_set1_epi16(256);
    __m128i low = _mm_add_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(p, zero), aLow),
                                _mm_mullo_epi16(_mm_unpacklo_epi8(q, zero),
                                                _mm_sub_epi16(whole, aLow)));
    __m128i high = _mm_add_epi16(_mm_mullo_epi16(_mm_unpackhi_epi8(p, zero), aHigh),
                                 _mm_mullo_epi16(_mm_unpackhi_epi8(q, zero),
                                                 _mm_sub_epi16(whole, aHigh)));
    return _mm_packus_epi16(_mm_srli_epi16(low, 8), _mm_srli_epi16(high, 8));
}
#endif

void mixRows(const uint32_t* p, const uint32_t* q, uint32_t a, uint32_t* out, int n)
{
    int i = 0;
#ifdef __SSE2__
    __m128i weight = _mm_set1_epi16(short(a));
    for (; i + 4 <= n; i += 4) {
        __m128i pv = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
        __m128i qv = _mm_loadu_si128(reinterpret_cast<const __m128i*>(q + i));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), mix4(pv, qv, weight, weight));
    }
#endif
    for (; i < n; i++)
        out[i] = mix(p[i], q[i], a);
}

struct AreaScaler {
    int w = 0, h = 0;
    std::vector<Tap> across, down;
    std::vector<uint16_t> acrossWeights;  // each column's weight, once per channel
    std::vector<uint32_t> rows;  // every page row, scaled across
    // The scaled page: its rows that mix two page rows are its own, the
    // others point into rows.
    BITMAP* view = nullptr;
    std::vector<unsigned char*> ownLines;

    bool prepare(int targetW, int targetH)
    {
        if (targetW == w && targetH == h)
            return view;
        if (view)
            destroy_bitmap(view);
        view = create_bitmap_ex(32, targetW, targetH);
        if (!view) {
            w = h = 0;
            return false;
        }
        ownLines.assign(view->line, view->line + targetH);
        w = targetW;
        h = targetH;
        across = axisTaps(PAGE_W, w);
        down = axisTaps(PAGE_H, h);
        acrossWeights.assign(size_t(w) * 4 + 16, 0);
        for (int x = 0; x < w; x++)
            for (int c = 0; c < 4; c++)
                acrossWeights[size_t(x) * 4 + c] = uint16_t(across[x].weight);
        rows.assign(size_t(w) * PAGE_H, 0);
        prepareGroups();
        return true;
    }

#ifdef __SSE2__
    // Four page pixels from base on, and the four after each of them, put
    // in the places that a group's pattern names.
    template <int order>
    static void pick(const uint32_t* in, int base, __m128i* p, __m128i* q)
    {
        *p = _mm_shuffle_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(in + base)), order);
        *q = _mm_shuffle_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(in + base + 1)),
                               order);
    }

    static void pickGroup(const uint32_t* in, int base, int pattern, __m128i* p, __m128i* q)
    {
        // Pattern bit i: target pixel i + 1 starts one page pixel further
        // than pixel i. The shuffle's order names pixels 0 to 3 from bit 0.
        switch (pattern) {
        case 0: pick<0x00>(in, base, p, q); break;  // 0 0 0 0
        case 1: pick<0x54>(in, base, p, q); break;  // 0 1 1 1
        case 2: pick<0x50>(in, base, p, q); break;  // 0 0 1 1
        case 3: pick<0xA4>(in, base, p, q); break;  // 0 1 2 2
        case 4: pick<0x40>(in, base, p, q); break;  // 0 0 0 1
        case 5: pick<0x94>(in, base, p, q); break;  // 0 1 1 2
        case 6: pick<0x90>(in, base, p, q); break;  // 0 0 1 2
        default: pick<0xE4>(in, base, p, q); break; // 0 1 2 3
        }
    }
#endif

    // Enlarging, the four target pixels of a group start in page pixels
    // that follow one another or repeat: one of eight patterns, or -1 where
    // the group must be read pixel by pixel.
    std::vector<int> groupPatterns;

    void prepareGroups()
    {
        groupPatterns.assign(size_t(w) / 4, -1);
        for (int g = 0; g < w / 4; g++) {
            const Tap* t = &across[size_t(g) * 4];
            int pattern = 0;
            bool regular = t[3].first + 4 < PAGE_W;
            for (int i = 0; i < 4; i++) {
                regular = regular && t[i].next == t[i].first + 1;
                int step = i < 3 ? t[i + 1].first - t[i].first : 0;
                regular = regular && step >= 0 && step <= 1;
                pattern |= step << i;
            }
            if (regular)
                groupPatterns[size_t(g)] = pattern;
        }
    }

    void scaleRowAcross(const uint32_t* in, uint32_t* out)
    {
        int x = 0;
#ifdef __SSE2__
        const Tap* t = across.data();
        const uint16_t* weights = acrossWeights.data();
        for (; x + 4 <= w; x += 4) {
            __m128i p, q;
            int pattern = groupPatterns[size_t(x) / 4];
            if (pattern >= 0) {
                pickGroup(in, t[x].first, pattern, &p, &q);
            } else {
                p = _mm_set_epi32(int(in[t[x + 3].first]), int(in[t[x + 2].first]),
                                  int(in[t[x + 1].first]), int(in[t[x].first]));
                q = _mm_set_epi32(int(in[t[x + 3].next]), int(in[t[x + 2].next]),
                                  int(in[t[x + 1].next]), int(in[t[x].next]));
            }
            __m128i aLow = _mm_loadu_si128(reinterpret_cast<const __m128i*>(weights + 4 * x));
            __m128i aHigh = _mm_loadu_si128(reinterpret_cast<const __m128i*>(weights + 4 * x + 8));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out + x), mix4(p, q, aLow, aHigh));
        }
#endif
        for (; x < w; x++) {
            const Tap& t = across[x];
            out[x] = mix(in[t.first], in[t.next], t.weight);
        }
    }

    // A target row that lies within one page row points at that row scaled
    // across, the others mix two of them: nothing is copied but what the
    // present step copies to the screen.
    BITMAP* scale(BITMAP* page)
    {
        for (int y = 0; y < PAGE_H; y++)
            scaleRowAcross(reinterpret_cast<const uint32_t*>(page->line[y]), &rows[size_t(y) * w]);
        for (int y = 0; y < h; y++) {
            const Tap& t = down[y];
            uint32_t* first = &rows[size_t(t.first) * w];
            if (t.weight == 256) {
                view->line[y] = reinterpret_cast<unsigned char*>(first);
            } else {
                uint32_t* out = reinterpret_cast<uint32_t*>(ownLines[y]);
                mixRows(first, &rows[size_t(t.next) * w], t.weight, out, w);
                view->line[y] = ownLines[y];
            }
        }
        return view;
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
    if (areaScaler.prepare(dst->w, dst->h))
        blit(areaScaler.scale(page), dst, 0, 0, 0, 0, dst->w, dst->h);
}

// ---------------------------------------------------------------------------
// The present step

static BITMAP* ownTarget = nullptr;
// The target the bars were last drawn on: a new screen gets them anew.
static BITMAP* barredTarget = nullptr;
static int barredW = 0, barredH = 0;

void setPresentTarget(BITMAP* target)
{
    ownTarget = target;
    screenChanged();
}

void screenChanged()
{
    barredTarget = nullptr;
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
    } else if (areaScaler.prepare(area.w, area.h)) {
        blit(areaScaler.scale(page), target, 0, 0, area.x, area.y, area.w, area.h);
    }
}
