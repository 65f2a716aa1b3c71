// Animation descriptions: whatever the text, the animation is refused (not
// loaded, no size, draws nothing) or plays inside the frames it has. Run in
// a directory holding frame datafiles for the descriptions to name.
#include <allegro.h>

#include <cstdlib>

#include "world/CAnim.h"
#include "fuzz_common.h"

namespace {

void check(bool condition)
{
    if (!condition)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    startHeadless();
    static BITMAP* target = create_bitmap(240, 240);
    CAnim anim;
    anim.create(inputFile(data, size).c_str());
    if (!anim.retLoaded()) {
        check(anim.ret_first_w() == 0 && anim.ret_first_h() == 0 && !anim.return_current_frame());
    } else {
        for (int step = 0; step < 12; step++) {
            anim.move();
            check(anim.return_current_frame() != nullptr && anim.ret_first_w() > 0);
            anim.draw(target, 0, 0);
            anim.draw_h_flipped(target, 0, 0);
        }
    }
    anim.destroy();
    return 0;
}
