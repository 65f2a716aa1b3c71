#include "anim_fixture.h"

#include <cstdlib>
#include <sstream>

BITMAP* makeFrame(int w, int h, int colour)
{
    BITMAP* bmp = create_bitmap_ex(32, w, h);
    clear_to_color(bmp, colour);
    vline(bmp, 0, 0, h - 1, makecol32(255, 0, 255));
    return bmp;
}

std::string makeFrameData(const std::string& name, const std::vector<BITMAP*>& frames,
                          const std::string& extraFile)
{
    std::string data = fixturePath(name + ".dat");
    std::ostringstream command;
    command << "cd " << fixturePath("") << " && rm -f " << data << " && dat -bpp 32 -n0 -a -t BMP "
            << data;
    for (size_t i = 0; i < frames.size(); i++) {
        std::string file = name + "_" + std::to_string(i) + ".bmp";
        save_bitmap(fixturePath(file).c_str(), frames[i], nullptr);
        command << " " << file;
    }
    if (!extraFile.empty())
        command << " && dat -n0 -a -t DATA " << data << " " << extraFile;
    command << " > /dev/null";
    return system(command.str().c_str()) == 0 ? data : "";
}

std::string makeFramesOfWidths(const std::string& name, const std::vector<int>& widths)
{
    std::vector<BITMAP*> frames;
    for (size_t i = 0; i < widths.size(); i++)
        frames.push_back(makeFrame(widths[i], 10, makecol32(200, static_cast<int>(10 * i), 40)));
    std::string data = makeFrameData(name, frames);
    for (BITMAP* frame : frames)
        destroy_bitmap(frame);
    return data;
}

namespace {

std::string bigEndian(unsigned long value, int bytes)
{
    std::string text;
    for (int i = bytes - 1; i >= 0; i--)
        text += static_cast<char>(value >> (8 * i));
    return text;
}

} // namespace

std::string makeBlankFrames(const std::string& name, const std::vector<std::pair<int, int>>& sizes)
{
    std::string path = fixturePath(name + ".dat");
    FILE* file = fopen(path.c_str(), "wb");
    if (!file)
        return "";
    std::string header = "slh.ALL." + bigEndian(sizes.size(), 4);
    fwrite(header.data(), 1, header.size(), file);
    for (const auto& size : sizes) {
        long pixels = 3L * size.first * size.second;  // stored at 24 bits
        std::string object = "BMP " + bigEndian(6 + pixels, 4) + bigEndian(6 + pixels, 4)
                             + bigEndian(32, 2) + bigEndian(size.first, 2) + bigEndian(size.second, 2);
        fwrite(object.data(), 1, object.size(), file);
        fseek(file, pixels, SEEK_CUR);
    }
    long end = ftell(file);
    fclose(file);
    return truncate(path.c_str(), end) == 0 ? path : "";
}

std::string makeAnim(const std::string& name, int count, int speed, const std::string& data,
                     int first, int last)
{
    std::string path = fixturePath(name);
    writeText(path, std::to_string(count) + " " + std::to_string(speed) + "\n" + data + "\n"
                        + std::to_string(first) + " " + std::to_string(last) + "\n");
    return path;
}

std::string makeList(const std::string& name, const std::string& count,
                     const std::vector<std::string>& anims)
{
    std::string text = count + "\n";
    for (const std::string& anim : anims)
        text += anim + "\n";
    std::string path = fixturePath(name);
    writeText(path, text);
    return path;
}

std::string makeMarkedSprite(const std::string& name, int colour)
{
    BITMAP* frame = makeFrame(20, 10, colour);
    std::string frames = makeFrameData(name, {frame});
    destroy_bitmap(frame);
    return frames.empty() ? "" : makeAnim(name + ".anm", 1, 0, frames, 0, 0);
}
