// Looks at the X display for the end-to-end scenarios, gently: one grab every
// 80 ms at most, since grabbing in a tight loop starves the X server and with
// it the game under test.
//   screenpoll shot FILE                      the whole screen into FILE (PNG)
//   screenpoll wait SECONDS FILE CONDITION    grabs until CONDITION holds or
//       SECONDS have passed; the grab that decided goes into FILE. Exit 0 when
//       it held, 1 when not; the last figure found is printed either way.
// CONDITION, over a box of the screen or the whole of it:
//   colour X Y W H R G B MIN    at least MIN pixels of that colour in the box
//   no-colour X Y W H R G B     no pixel of that colour in the box
//   varied X Y W H              the box holds more than one colour
//   differ REF                  some pixel differs from the PNG REF
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <png.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace {

struct Picture {
    int w = 0, h = 0;
    std::vector<unsigned char> rgb;  // three bytes a pixel, rows top down
};

struct Box {
    int x = 0, y = 0, w = 0, h = 0;
};

struct Condition {
    enum Kind { COLOUR, NO_COLOUR, VARIED, DIFFER } kind = COLOUR;
    Box box;
    unsigned char colour[3] = {0, 0, 0};
    long minimum = 0;
    Picture reference;
};

unsigned char channel(unsigned long pixel, unsigned long mask)
{
    if (!mask)
        return 0;
    int shift = 0;
    while (!((mask >> shift) & 1))
        shift++;
    unsigned long value = (pixel & mask) >> shift;
    unsigned long top = mask >> shift;
    return static_cast<unsigned char>(value * 255 / top);
}

// The box clipped to the screen, as read from the root window.
bool grab(Display* display, Box box, Picture& out)
{
    Window root = DefaultRootWindow(display);
    XWindowAttributes attributes;
    XGetWindowAttributes(display, root, &attributes);
    if (box.w <= 0 || box.h <= 0)
        box = {0, 0, attributes.width, attributes.height};
    box.w = std::min(box.w, attributes.width - box.x);
    box.h = std::min(box.h, attributes.height - box.y);
    if (box.x < 0 || box.y < 0 || box.w <= 0 || box.h <= 0)
        return false;
    XImage* image = XGetImage(display, root, box.x, box.y, unsigned(box.w), unsigned(box.h),
                              AllPlanes, ZPixmap);
    if (!image)
        return false;
    out.w = box.w;
    out.h = box.h;
    out.rgb.resize(size_t(box.w) * size_t(box.h) * 3);
    unsigned char* p = out.rgb.data();
    for (int y = 0; y < box.h; y++) {
        for (int x = 0; x < box.w; x++) {
            unsigned long pixel = XGetPixel(image, x, y);
            *p++ = channel(pixel, image->red_mask);
            *p++ = channel(pixel, image->green_mask);
            *p++ = channel(pixel, image->blue_mask);
        }
    }
    XDestroyImage(image);
    return true;
}

bool savePicture(const Picture& picture, const char* path)
{
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    image.width = png_uint_32(picture.w);
    image.height = png_uint_32(picture.h);
    image.format = PNG_FORMAT_RGB;
    return png_image_write_to_file(&image, path, 0, picture.rgb.data(), 0, nullptr) != 0;
}

bool loadPicture(const char* path, Picture& out)
{
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path))
        return false;
    image.format = PNG_FORMAT_RGB;
    out.w = int(image.width);
    out.h = int(image.height);
    out.rgb.resize(PNG_IMAGE_SIZE(image));
    return png_image_finish_read(&image, nullptr, out.rgb.data(), 0, nullptr) != 0;
}

// The figure the condition is judged by: pixels of the colour, other colours
// seen, or pixels that differ.
long measure(const Condition& condition, const Picture& picture, Box box)
{
    long found = 0;
    const unsigned char* first = nullptr;
    for (int y = box.y; y < box.y + box.h && y < picture.h; y++) {
        for (int x = box.x; x < box.x + box.w && x < picture.w; x++) {
            const unsigned char* p = &picture.rgb[(size_t(y) * size_t(picture.w) + size_t(x)) * 3];
            switch (condition.kind) {
            case Condition::COLOUR:
            case Condition::NO_COLOUR:
                found += std::memcmp(p, condition.colour, 3) == 0;
                break;
            case Condition::VARIED:
                if (!first)
                    first = p;
                else if (std::memcmp(p, first, 3) != 0)
                    return 1;
                break;
            case Condition::DIFFER: {
                const Picture& ref = condition.reference;
                if (x >= ref.w || y >= ref.h)
                    return 1;
                found += std::memcmp(p, &ref.rgb[(size_t(y) * size_t(ref.w) + size_t(x)) * 3], 3) != 0;
                break;
            }
            }
        }
    }
    return found;
}

bool holds(const Condition& condition, long figure)
{
    switch (condition.kind) {
    case Condition::COLOUR: return figure >= condition.minimum;
    case Condition::NO_COLOUR: return figure == 0;
    default: return figure > 0;
    }
}

bool parseCondition(int argc, char** argv, Condition& condition)
{
    auto number = [&](int i) { return std::atoi(argv[i]); };
    std::string kind = argc > 0 ? argv[0] : "";
    if ((kind == "colour" && argc == 9) || (kind == "no-colour" && argc == 8)) {
        condition.kind = kind == "colour" ? Condition::COLOUR : Condition::NO_COLOUR;
        condition.box = {number(1), number(2), number(3), number(4)};
        for (int i = 0; i < 3; i++)
            condition.colour[i] = static_cast<unsigned char>(number(5 + i));
        condition.minimum = kind == "colour" ? std::atol(argv[8]) : 0;
        return true;
    }
    if (kind == "varied" && argc == 5) {
        condition.kind = Condition::VARIED;
        condition.box = {number(1), number(2), number(3), number(4)};
        return true;
    }
    if (kind == "differ" && argc == 2) {
        condition.kind = Condition::DIFFER;
        return loadPicture(argv[1], condition.reference);
    }
    return false;
}

// The box alone is grabbed while waiting; the whole screen once it holds
// there, judged again, so that the kept picture shows what was waited for.
int waitFor(Display* display, double seconds, const char* file, const Condition& condition)
{
    using Clock = std::chrono::steady_clock;
    auto deadline = Clock::now() + std::chrono::duration<double>(seconds);
    bool whole = condition.kind == Condition::DIFFER;
    Picture part, screen;
    long figure = 0;
    for (;;) {
        auto next = Clock::now() + std::chrono::milliseconds(80);
        if (!whole && grab(display, condition.box, part)) {
            figure = measure(condition, part, {0, 0, part.w, part.h});
        }
        if (whole || holds(condition, figure)) {
            if (grab(display, {}, screen)) {
                figure = measure(condition, screen, whole ? Box{0, 0, screen.w, screen.h} : condition.box);
                if (holds(condition, figure)) {
                    std::printf("%ld\n", figure);
                    return savePicture(screen, file) ? 0 : 1;
                }
            }
        }
        if (Clock::now() >= deadline)
            break;
        std::this_thread::sleep_until(next);
    }
    if (grab(display, {}, screen)) {
        savePicture(screen, file);
        figure = measure(condition, screen, whole ? Box{0, 0, screen.w, screen.h} : condition.box);
    }
    std::printf("%ld\n", figure);
    return 1;
}

int usage()
{
    std::fprintf(stderr, "usage: screenpoll shot FILE | screenpoll wait SECONDS FILE CONDITION...\n");
    return 2;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 3)
        return usage();
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        std::fprintf(stderr, "screenpoll: cannot open the display\n");
        return 2;
    }
    int status = 2;
    std::string command = argv[1];
    if (command == "shot" && argc == 3) {
        Picture screen;
        status = grab(display, {}, screen) && savePicture(screen, argv[2]) ? 0 : 1;
    } else if (command == "wait" && argc >= 5) {
        Condition condition;
        if (parseCondition(argc - 4, argv + 4, condition))
            status = waitFor(display, std::atof(argv[2]), argv[3], condition);
        else
            std::fprintf(stderr, "screenpoll: cannot read the condition\n");
    } else {
        usage();
    }
    XCloseDisplay(display);
    return status;
}
