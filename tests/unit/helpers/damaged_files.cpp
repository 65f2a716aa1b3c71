/*
 * Builds damaged or odd inputs for the loaders and runs work where a hang can be stopped. Contents
 * travel as byte strings: readBytes takes them from disk, cutLengths and flipped choose or apply
 * the damage, and writeBytes puts the result where a loader can open it. objectSpans finds the
 * parts of a datafile, so damage can be aimed at one object. Random choices come from the caller's
 * generator, so the same seed and order of calls give the same damage.
 */
#include "damaged_files.h"

#include <allegro.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <iterator>

#include "case_name.h"

std::string gamePath(const std::string& name)
{
    return std::string(GAME_DATA_DIR) + "/" + name;
}

Bytes readBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
}

std::string writeBytes(const std::string& name, const Bytes& bytes)
{
    std::string path = fixturePath(name);
    std::ofstream(path, std::ios::binary | std::ios::trunc).write(bytes.data(), bytes.size());
    return path;
}

// With size 100, singles 4 and spread 2 this gives 0 to 3, two random lengths from 4 to 99, then
// 99. Lengths may repeat, and size 0 gives none.
std::vector<size_t> cutLengths(size_t size, size_t singles, int spread, std::mt19937* random)
{
    std::vector<size_t> lengths;
    for (size_t length = 0; length < singles && length < size; length++)
        lengths.push_back(length);
    for (int i = 0; i < spread && size > singles; i++)
        lengths.push_back(singles + (*random)() % (size - singles));
    if (size > 0)
        lengths.push_back(size - 1);
    return lengths;
}

Bytes flipped(Bytes bytes, size_t from, size_t to, std::mt19937* random)
{
    // A range that starts past the end becomes empty here, so the loop is skipped and its modulo
    // never sees zero.
    to = std::min(to, bytes.size());
    for (int flips = 1 + (*random)() % 4; flips > 0 && from < to; flips--)
        bytes[from + (*random)() % (to - from)] ^= static_cast<char>(1 << (*random)() % 8);
    return bytes;
}

uint32_t bigEndian(const Bytes& b, size_t at)
{
    // Going through unsigned char keeps bytes of 128 and above from sign-extending over the higher
    // ones. All four bytes from at must lie inside b.
    return static_cast<uint32_t>(static_cast<unsigned char>(b[at])) << 24
           | static_cast<unsigned char>(b[at + 1]) << 16
           | static_cast<unsigned char>(b[at + 2]) << 8 | static_cast<unsigned char>(b[at + 3]);
}

std::vector<ObjectSpan> objectSpans(const Bytes& b)
{
    std::vector<ObjectSpan> spans;
    size_t at = 12;  // pack magic, datafile magic, count
    for (uint32_t i = 0; i < bigEndian(b, 8) && at + 12 <= b.size(); i++) {
        ObjectSpan span;
        span.start = at;
        // A property has its length at offset 8 and its text from 12. start stays at the first
        // property, so a span covers them along with the object.
        while (bigEndian(b, at) == static_cast<uint32_t>(DAT_PROPERTY))
            at += 12 + bigEndian(b, at + 8);
        span.type = b.substr(at, 4);
        span.payload = at + 12;
        span.end = span.payload + bigEndian(b, at + 4);
        spans.push_back(span);
        at = span.end;
    }
    return spans;
}

std::string bigEndianBytes(uint32_t v)
{
    return {char(v >> 24), char(v >> 16), char(v >> 8), char(v)};
}

Bytes withObjectAdded(const Bytes& file, const Bytes& object)
{
    Bytes bytes = file + object;
    return bytes.replace(8, 4, bigEndianBytes(bigEndian(file, 8) + 1));
}

Bytes rleSpriteObject()
{
    // The lengths are given because a plain literal would end at its first zero byte.
    Bytes payload = Bytes("\x00\x20\x00\x02\x00\x01", 6) + bigEndianBytes(16)
                    + Bytes("\x02\x00\x00\x00", 4) + "abcdef" + Bytes("\xff\x00\xff\x00", 4);
    return "RLE " + bigEndianBytes(payload.size()) + bigEndianBytes(payload.size()) + payload;
}

int verdictInChild(const std::function<bool()>& work)
{
    pid_t child = fork();
    // _exit ends the child without running the parent's exit handlers or flushing its copied
    // buffers a second time. Work that returns true gives 0, false gives 1.
    if (child == 0)
        _exit(work() ? 0 : 1);
    for (int tenth = 0; tenth < 600; tenth++) {
        int status = 0;
        if (waitpid(child, &status, WNOHANG) == child)
            return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        usleep(100000);
    }
    kill(child, SIGKILL);
    // Collects the killed child, which would otherwise stay behind as a zombie.
    waitpid(child, nullptr, 0);
    return -1;
}

std::ostream& operator<<(std::ostream& out, const SpecialFile& c)
{
    return out << c.name;
}

namespace {

const SpecialFile SPECIAL_FILES[] = {
    {"FIFO", nullptr},
    {"link to dev zero", "/dev/zero"},
    {"link to dev urandom", "/dev/urandom"},
};

} // namespace

std::string makeSpecial(const SpecialFile& kind, const std::string& name)
{
    std::string path = fixturePath(name);
    // Anything left under this name would make symlink or mkfifo fail; unlink removes a link
    // itself, not its target.
    unlink(path.c_str());
    int made = kind.target ? symlink(kind.target, path.c_str()) : mkfifo(path.c_str(), 0600);
    EXPECT_EQ(made, 0) << path;
    return path;
}

testing::internal::ParamGenerator<SpecialFile> specialFileKinds()
{
    return testing::ValuesIn(SPECIAL_FILES);
}
