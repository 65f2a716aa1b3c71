// The present step alone, without a display: the processor time of scaling a
// finished 800 by 600 page onto the areas the screens give it, beside bare
// Allegro's stretch_blit of the same page onto the same area. Processor time
// of this thread, so a busy machine (other programs taking turns on the
// cores) moves the figures little; bench_window measures the whole frame on
// a real screen.
//   bench_present [runs]
#include <allegro.h>

#include <cstdlib>
#include <ctime>
#include <vector>

#include "bench.h"
#include "shell/Present.h"

namespace {

const int FRAMES_PER_RUN = 20;

double threadMs()
{
    timespec t;
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

struct Area {
    const char* what;
    int w, h;
};

const Area AREAS[] = {
    {"full screen 1920x1080", 1440, 1080},
    {"window scale 2", 1600, 1200},
    {"window scale 3", 2400, 1800},
    {"full screen 3840x2160", 2880, 2160},
    {"full screen 1280x800", 1066, 800},
};

}  // namespace

int main(int argc, char** argv)
{
    int runs = argc > 1 ? std::atoi(argv[1]) : 25;
    if (runs < 1 || install_allegro(SYSTEM_NONE, &errno, atexit) != 0)
        return 2;
    set_color_depth(32);
    BITMAP* page = create_bitmap(PAGE_W, PAGE_H);
    std::srand(7);
    for (int y = 0; y < PAGE_H; y++)
        for (int x = 0; x < PAGE_W; x++)
            putpixel(page, x, y, makecol(std::rand() % 256, std::rand() % 256, std::rand() % 256));
    for (const Area& area : AREAS) {
        BITMAP* target = create_bitmap(area.w, area.h);
        std::vector<double> game, bare;
        for (int run = 0; run < runs; run++) {
            double start = threadMs();
            for (int i = 0; i < FRAMES_PER_RUN; i++)
                scalePage(page, target);
            game.push_back((threadMs() - start) / FRAMES_PER_RUN);
            start = threadMs();
            for (int i = 0; i < FRAMES_PER_RUN; i++)
                stretch_blit(page, target, 0, 0, PAGE_W, PAGE_H, 0, 0, area.w, area.h);
            bare.push_back((threadMs() - start) / FRAMES_PER_RUN);
        }
        char what[80];
        snprintf(what, sizeof what, "present, %s (%dx%d)", area.what, area.w, area.h);
        printRatio(what, game, bare);
        destroy_bitmap(target);
    }
    destroy_bitmap(page);
    return 0;
}
