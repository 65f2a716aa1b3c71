#include "datafile_bytes.h"

std::string bigEndian32(uint32_t value)
{
    return {char(value >> 24), char(value >> 16), char(value >> 8), char(value)};
}

std::string bigEndian16(int value)
{
    return {char(value >> 8), char(value)};
}

std::string littleEndian32(uint32_t value)
{
    return {char(value), char(value >> 8), char(value >> 16), char(value >> 24)};
}

std::string littleEndian16(int value)
{
    return {char(value), char(value >> 8)};
}

std::string datafileProperty(const std::string& type, const std::string& text, long declared)
{
    uint32_t size = static_cast<uint32_t>(declared < 0 ? static_cast<long>(text.size()) : declared);
    return "prop" + type + bigEndian32(size) + text;
}

std::string datafileObject(const std::string& type, const std::string& payload, const std::string& name)
{
    std::string named = name.empty() ? "" : datafileProperty("NAME", name);
    uint32_t size = static_cast<uint32_t>(payload.size());
    return named + type + bigEndian32(size) + bigEndian32(size) + payload;
}

std::string datafileObjects(const std::vector<std::string>& objects)
{
    std::string level = bigEndian32(static_cast<uint32_t>(objects.size()));
    for (const std::string& object : objects)
        level += object;
    return level;
}

std::string datafileBytes(const std::vector<std::string>& objects)
{
    return "slh.ALL." + datafileObjects(objects);
}

std::string bitmapPayload(int w, int h, char fill)
{
    return bigEndian16(32) + bigEndian16(w) + bigEndian16(h) + std::string(size_t(w) * size_t(h) * 3, fill);
}

std::string bitmapObject(int w, int h, const std::string& name)
{
    return datafileObject("BMP ", bitmapPayload(w, h), name);
}
