#include "shell/Present.h"

#include "shell/ScreenSend.h"

#include <cstdint>
#include <cstring>
#include <algorithm>
#include <vector>

#ifdef __SSE2__
#include <immintrin.h>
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
// Four pixels at once, each channel widened to 16 bits: p * a + q * (256 - a)
// is q * 256 + (p - q) * a, whose sum lies in 0 to 65280, so the 16-bit
// arithmetic, taken modulo 65536, gives it exactly with one multiply. aLow
// and aHigh hold the weights of pixels 0-1 and 2-3, one per channel.
inline __m128i mix4(__m128i p, __m128i q, __m128i aLow, __m128i aHigh)
{
    const __m128i zero = _mm_setzero_si128();
    __m128i qLow = _mm_unpacklo_epi8(q, zero);
    __m128i qHigh = _mm_unpackhi_epi8(q, zero);
    __m128i low = _mm_add_epi16(_mm_slli_epi16(qLow, 8),
                                _mm_mullo_epi16(_mm_sub_epi16(_mm_unpacklo_epi8(p, zero), qLow), aLow));
    __m128i high = _mm_add_epi16(_mm_slli_epi16(qHigh, 8),
                                 _mm_mullo_epi16(_mm_sub_epi16(_mm_unpackhi_epi8(p, zero), qHigh), aHigh));
    return _mm_packus_epi16(_mm_srli_epi16(low, 8), _mm_srli_epi16(high, 8));
}
#endif

#if defined(__SSE2__) && (defined(__x86_64__) || defined(__i386__))
#define PRESENT_AVX2 1
// Where the processor has AVX2 (most made since 2013), eight pixels at once;
// the same sums as four at a time, so the same picture.
bool wideVectorsAllowed = true;

bool wideVectors()
{
    static const bool present = (__builtin_cpu_init(), __builtin_cpu_supports("avx2"));
    return present && wideVectorsAllowed;
}

// As mix4; AVX2 unpacks within each 128-bit half, so aLow holds the weights
// of pixels 0, 1, 4 and 5, aHigh those of 2, 3, 6 and 7.
__attribute__((target("avx2"))) inline __m256i mix8(__m256i p, __m256i q, __m256i aLow, __m256i aHigh)
{
    const __m256i zero = _mm256_setzero_si256();
    __m256i qLow = _mm256_unpacklo_epi8(q, zero);
    __m256i qHigh = _mm256_unpackhi_epi8(q, zero);
    __m256i low = _mm256_add_epi16(
        _mm256_slli_epi16(qLow, 8), _mm256_mullo_epi16(_mm256_sub_epi16(_mm256_unpacklo_epi8(p, zero), qLow), aLow));
    __m256i high = _mm256_add_epi16(
        _mm256_slli_epi16(qHigh, 8), _mm256_mullo_epi16(_mm256_sub_epi16(_mm256_unpackhi_epi8(p, zero), qHigh), aHigh));
    return _mm256_packus_epi16(_mm256_srli_epi16(low, 8), _mm256_srli_epi16(high, 8));
}

// The pixels done, a multiple of eight.
__attribute__((target("avx2"))) int mixRowsWide(const uint32_t* p, const uint32_t* q, uint32_t a, uint32_t* out, int n)
{
    int i = 0;
    __m256i weight = _mm256_set1_epi16(short(a));
    for (; i + 8 <= n; i += 8) {
        __m256i pv = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + i));
        __m256i qv = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(q + i));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + i), mix8(pv, qv, weight, weight));
    }
    return i;
}
#endif

void mixRows(const uint32_t* p, const uint32_t* q, uint32_t a, uint32_t* out, int n)
{
    int i = 0;
#ifdef PRESENT_AVX2
    if (wideVectors())
        i = mixRowsWide(p, q, a, out, n);
#endif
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

// Columns from one to before another; empty when they are the same.
struct Span {
    int from = 0, to = 0;

    bool empty() const { return from >= to; }
    void add(Span other)
    {
        if (other.empty())
            return;
        if (empty()) {
            *this = other;
            return;
        }
        from = std::min(from, other.from);
        to = std::max(to, other.to);
    }
};

// Runs of rows written, each as its first row, the row after its last, and
// the columns written in any of them.
struct RowRun {
    int first, end;
    Span columns;
};

struct RowRuns {
    std::vector<RowRun> runs;

    void clear() { runs.clear(); }
    void add(int row, Span columns)
    {
        if (!runs.empty() && runs.back().end == row) {
            runs.back().end = row + 1;
            runs.back().columns.add(columns);
        } else {
            runs.push_back({row, row + 1, columns});
        }
    }
};

struct AreaScaler {
    int w = 0, h = 0;
    std::vector<Tap> across, down;
    std::vector<uint16_t> acrossWeights;  // each column's weight, once per channel
    // Two page rows scaled across, the last two asked for. The target rows
    // go down the page in order, so each page row is scaled once, and the
    // target is written once, row by row, as stretch_blit writes it.
    std::vector<uint32_t> scaled[2];
    int scaledRow[2] = {-1, -1};
    // For one present: the target columns each target row gets, and those
    // each page row is scaled across for (all that the rows made from it get).
    std::vector<Span> rowColumns, pageColumns;

    void prepare(int targetW, int targetH)
    {
        if (targetW == w && targetH == h)
            return;
        w = targetW;
        h = targetH;
        across = axisTaps(PAGE_W, w);
        down = axisTaps(PAGE_H, h);
        acrossWeights.assign(size_t(w) * 4 + 16, 0);
        for (int x = 0; x < w; x++)
            for (int c = 0; c < 4; c++)
                acrossWeights[size_t(x) * 4 + c] = uint16_t(across[x].weight);
        for (auto& row : scaled)
            row.assign(size_t(w), 0);
        rowColumns.assign(size_t(h), Span());
        pageColumns.assign(PAGE_H, Span());
        findPairedEnd();
#ifdef __SSE2__
        bool whole = w == h * PAGE_W / PAGE_H && w % PAGE_W == 0;
        repeat = whole && (w / PAGE_W == 2 || w / PAGE_W == 3) ? w / PAGE_W : 0;
#endif
    }

    // Target pixels from 0 to this one (exclusive) read a page pixel and
    // the one after it from the row itself; the last few, whose next pixel
    // is the same one (the page's right edge), go one at a time.
    int pairedEnd = 0;

    void findPairedEnd()
    {
        pairedEnd = 0;
        while (pairedEnd < w && across[size_t(pairedEnd)].next == across[size_t(pairedEnd)].first + 1)
            pairedEnd++;
    }

#ifdef __SSE2__
    // A target pixel's page pixel and the next one lie side by side: one
    // 64-bit load reads both. Four of them, sorted into the four first
    // pixels and the four next ones.
    static void pickPairs(const uint32_t* in, const Tap* t, __m128i* p, __m128i* q)
    {
        __m128i a = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(in + t[0].first));
        __m128i b = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(in + t[1].first));
        __m128i c = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(in + t[2].first));
        __m128i d = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(in + t[3].first));
        __m128i ab = _mm_unpacklo_epi32(a, b);  // p0 p1 q0 q1
        __m128i cd = _mm_unpacklo_epi32(c, d);  // p2 p3 q2 q3
        *p = _mm_unpacklo_epi64(ab, cd);
        *q = _mm_unpackhi_epi64(ab, cd);
    }
#endif

#ifdef __SSE2__
    // At whole factors each page pixel is repeated, never mixed: four page
    // pixels become eight or twelve target pixels by shuffles alone.
    int repeat = 0;

    // Page columns from first (a multiple of four) to before end.
    void repeatAcross(const uint32_t* in, uint32_t* out, int first, int end) const
    {
        __m128i* to = reinterpret_cast<__m128i*>(out + first * repeat);
        for (int x = first; x < end; x += 4) {
            __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + x));
            if (repeat == 2) {
                _mm_storeu_si128(to++, _mm_unpacklo_epi32(v, v));
                _mm_storeu_si128(to++, _mm_unpackhi_epi32(v, v));
            } else {
                _mm_storeu_si128(to++, _mm_shuffle_epi32(v, 0x40));  // 0 0 0 1
                _mm_storeu_si128(to++, _mm_shuffle_epi32(v, 0xA5));  // 1 1 2 2
                _mm_storeu_si128(to++, _mm_shuffle_epi32(v, 0xFE));  // 2 3 3 3
            }
        }
    }
#endif

#ifdef PRESENT_AVX2
    // Target pixels from x on, eight at a time up to end; the pixel after
    // the last one done.
    __attribute__((target("avx2"))) int scaleAcrossWide(const uint32_t* in, uint32_t* out, int x, int end) const
    {
        const Tap* t = across.data();
        const uint16_t* weights = acrossWeights.data();
        for (; x + 8 <= end; x += 8) {
            __m128i p0, q0, p1, q1;
            pickPairs(in, t + x, &p0, &q0);
            pickPairs(in, t + x + 4, &p1, &q1);
            const __m128i* a = reinterpret_cast<const __m128i*>(weights + 4 * x);
            __m256i aLow = _mm256_set_m128i(_mm_loadu_si128(a + 2), _mm_loadu_si128(a));
            __m256i aHigh = _mm256_set_m128i(_mm_loadu_si128(a + 3), _mm_loadu_si128(a + 1));
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + x),
                                mix8(_mm256_set_m128i(p1, p0), _mm256_set_m128i(q1, q0), aLow, aHigh));
        }
        return x;
    }
#endif

    // The target columns of a page row; a few more may be done on each side.
    void scaleRowAcross(const uint32_t* in, uint32_t* out, Span columns)
    {
        int x = columns.from & ~7;
#ifdef __SSE2__
        if (repeat) {
            int end = (columns.to + repeat - 1) / repeat;
            repeatAcross(in, out, columns.from / repeat & ~3, std::min(PAGE_W, (end + 3) & ~3));
            return;
        }
        int paired = std::min(pairedEnd, columns.to);
#ifdef PRESENT_AVX2
        if (wideVectors())
            x = scaleAcrossWide(in, out, x, paired);
#endif
        const Tap* t = across.data();
        const uint16_t* weights = acrossWeights.data();
        for (; x + 4 <= paired; x += 4) {
            __m128i p, q;
            pickPairs(in, t + x, &p, &q);
            __m128i aLow = _mm_loadu_si128(reinterpret_cast<const __m128i*>(weights + 4 * x));
            __m128i aHigh = _mm_loadu_si128(reinterpret_cast<const __m128i*>(weights + 4 * x + 8));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out + x), mix4(p, q, aLow, aHigh));
        }
#endif
        for (; x < columns.to; x++) {
            const Tap& t = across[x];
            out[x] = mix(in[t.first], in[t.next], t.weight);
        }
    }

    const uint32_t* scaledPageRow(BITMAP* page, int row)
    {
        for (int i = 0; i < 2; i++)
            if (scaledRow[i] == row)
                return scaled[i].data();
        // Rows are asked for going down: the one further up is done with.
        int older = scaledRow[0] <= scaledRow[1] ? 0 : 1;
        scaleRowAcross(reinterpret_cast<const uint32_t*>(page->line[row]), scaled[older].data(),
                       pageColumns[size_t(row)]);
        scaledRow[older] = row;
        return scaled[older].data();
    }

    // The target columns that page columns reach: a target pixel reads only
    // the page pixels it covers, from d * PAGE_W / w to (d + 1) * PAGE_W / w.
    Span targetColumns(Span page) const
    {
        if (page.empty())
            return page;
        long from = long(page.from) * w / PAGE_W;
        long to = (long(page.to) * w + PAGE_W - 1) / PAGE_W;
        return {int(from), int(std::min(to, long(w)))};
    }

    // Which target columns each target row gets, and so which each page row
    // is to be scaled across for. Without changes, all of them.
    void planColumns(const Span* changes)
    {
        for (Span& columns : pageColumns)
            columns = Span();
        for (int y = 0; y < h; y++) {
            const Tap& t = down[size_t(y)];
            bool mixed = t.weight != 256;
            Span columns{0, w};
            if (changes) {
                Span page = changes[t.first];
                if (mixed)
                    page.add(changes[t.next]);
                columns = targetColumns(page);
            }
            rowColumns[size_t(y)] = columns;
            pageColumns[size_t(t.first)].add(columns);
            if (mixed)
                pageColumns[size_t(t.next)].add(columns);
        }
    }

    // The page onto dst at x, y, w by h: a target row that lies within one
    // page row is that row scaled across, the others mix two of them. Given
    // the page columns that changed in each page row, only the target pixels
    // they reach are written; runs collects the rows written.
    void scale(BITMAP* page, BITMAP* dst, int dx, int dy, const Span* changes, RowRuns* runs)
    {
        planColumns(changes);
        scaledRow[0] = scaledRow[1] = -1;
        bmp_select(dst);
        for (int y = 0; y < h; y++) {
            Span columns = rowColumns[size_t(y)];
            if (columns.empty())
                continue;
            runs->add(y, columns);
            const Tap& t = down[size_t(y)];
            uint32_t* out = reinterpret_cast<uint32_t*>(bmp_write_line(dst, dy + y)) + dx + columns.from;
            const uint32_t* first = scaledPageRow(page, t.first) + columns.from;
            int n = columns.to - columns.from;
            if (t.weight == 256)
                std::memcpy(out, first, size_t(n) * sizeof *out);
            else
                mixRows(first, scaledPageRow(page, t.next) + columns.from, t.weight, out, n);
        }
        bmp_unwrite_line(dst);
    }
};

AreaScaler areaScaler;

// Whether sixteen pixels (a cache line) are the same in a and b.
inline bool sameSixteen(const uint32_t* a, const uint32_t* b)
{
#ifdef __SSE2__
    __m128i differ = _mm_setzero_si128();
    for (int i = 0; i < 16; i += 4)
        differ = _mm_or_si128(differ, _mm_xor_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(a + i)),
                                                    _mm_loadu_si128(reinterpret_cast<const __m128i*>(b + i))));
    return _mm_movemask_epi8(_mm_cmpeq_epi8(differ, _mm_setzero_si128())) == 0xFFFF;
#else
    return std::memcmp(a, b, 16 * sizeof *a) == 0;
#endif
}

// The first and the last pixel that differ in two rows of n pixels, as a
// span; empty where none does. Most rows are the same throughout, which
// the C library's compare finds fastest.
Span differingColumns(const uint32_t* a, const uint32_t* b, int n)
{
    if (std::memcmp(a, b, size_t(n) * sizeof *a) == 0)
        return {};
    int from = 0;
    while (from + 16 <= n && sameSixteen(a + from, b + from))
        from += 16;
    while (a[from] == b[from])
        from++;
    int to = n;
    while (to - 16 >= from && sameSixteen(a + to - 16, b + to - 16))
        to -= 16;
    while (a[to - 1] == b[to - 1])
        to--;
    return {from, to};
}

// The page as it was last shown, row by row. Pixels of the page the same as
// those shown need not be copied, scaled or sent again: in a level most of
// each frame (the sky, the sun, the heads-up line) stays as it was while the
// clouds scroll and the two runners move. It is a copy of its own, so that
// a page drawn on again after it was shown is still compared with what the
// screen shows.
class ShownRows {
public:
    void forget() { known = false; }

    // The columns of each page row that differ from the one shown; the
    // shown row takes them.
    const Span* compare(BITMAP* page)
    {
        rows.resize(size_t(PAGE_W) * PAGE_H);
        changes.resize(PAGE_H);
        for (int y = 0; y < PAGE_H; y++) {
            uint32_t* shown = &rows[size_t(y) * PAGE_W];
            const uint32_t* now = reinterpret_cast<const uint32_t*>(page->line[y]);
            Span& change = changes[size_t(y)];
            change = known ? differingColumns(shown, now, PAGE_W) : Span{0, PAGE_W};
            if (!change.empty())
                std::memcpy(shown + change.from, now + change.from, size_t(change.to - change.from) * sizeof *shown);
        }
        known = true;
        return changes.data();
    }

private:
    bool known = false;
    std::vector<uint32_t> rows;
    std::vector<Span> changes;
};

ShownRows shownRows;
RowRuns written;

// The page onto its area of the target: copied at its own size, else scaled.
// Given the changes of each page row, only what they reach (all without
// them); written gets the runs of rows written, counted from the area's
// top left.
void scaleOnto(BITMAP* page, BITMAP* target, const PresentArea& area, const Span* changes)
{
    written.clear();
    if (area.w == PAGE_W && area.h == PAGE_H) {
        for (int y = 0; y < PAGE_H; y++)
            if (!changes || !changes[y].empty())
                written.add(y, changes ? changes[y] : Span{0, PAGE_W});
        for (const RowRun& run : written.runs)
            blit(page, target, run.columns.from, run.first, area.x + run.columns.from, area.y + run.first,
                 run.columns.to - run.columns.from, run.end - run.first);
        return;
    }
    areaScaler.prepare(area.w, area.h);
    areaScaler.scale(page, target, area.x, area.y, changes, &written);
}

}  // namespace

void allowWideVectors(bool allowed)
{
#ifdef PRESENT_AVX2
    wideVectorsAllowed = allowed;
#else
    (void)allowed;
#endif
}

void scalePage(BITMAP* page, BITMAP* dst)
{
    scaleOnto(page, dst, {0, 0, dst->w, dst->h}, nullptr);
}

// ---------------------------------------------------------------------------
// The present step

static BITMAP* ownTarget = nullptr;
// The target the bars were last drawn on: a new screen gets them anew.
static BITMAP* barredTarget = nullptr;
static int barredW = 0, barredH = 0;

static bool everyRow = false;

void setPresentTarget(BITMAP* target)
{
    ownTarget = target;
    screenChanged();
}

void screenChanged()
{
    barredTarget = nullptr;
}

void presentEveryRow(bool every)
{
    everyRow = every;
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
        shownRows.forget();
    }
    const Span* changes = shownRows.compare(page);
    bool held = holdScreenRows(target);
    scaleOnto(page, target, area, everyRow ? nullptr : changes);
    for (const RowRun& run : written.runs)
        sendScreenRows(area.x + run.columns.from, area.y + run.first, run.columns.to - run.columns.from,
                       run.end - run.first);
    if (held)
        releaseScreenRows();
}
