#include "helpers/ConfigText.h"

namespace {

bool blank(char c)
{
    return c == ' ' || c == '\t' || c == '\f' || c == '\v';
}

// Allegro's reader matched names without regard to case; every name the
// game writes is lower case, so a hand-edited "Language" still counts.
std::string lowerCase(std::string name)
{
    for (char& c : name)
        if (c >= 'A' && c <= 'Z')
            c = char(c - 'A' + 'a');
    return name;
}

// The line's own bytes, its end left out, read into line.
void readLine(const std::string& text, size_t from, size_t to, ConfigLine* line)
{
    size_t at = from;
    while (at < to && blank(text[at]))
        at++;
    size_t nameStart = at;
    while (at < to && !blank(text[at]) && text[at] != '=' && text[at] != '#')
        at++;
    if (at == nameStart)
        return;
    std::string name = lowerCase(text.substr(nameStart, at - nameStart));
    if (name.size() >= 2 && name.front() == '[' && name.back() == ']') {
        line->kind = ConfigLine::SECTION;
        line->name = name.substr(1, name.size() - 2);
        return;
    }
    while (at < to && (blank(text[at]) || text[at] == '='))
        at++;
    size_t end = to;
    while (end > at && blank(text[end - 1]))
        end--;
    line->kind = ConfigLine::ENTRY;
    line->name = name;
    line->value = text.substr(at, end - at);
}

} // namespace

std::vector<ConfigLine> configLines(const std::string& text)
{
    std::vector<ConfigLine> lines;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find_first_of("\r\n", start);
        ConfigLine line;
        line.start = start;
        size_t next = text.size();
        if (end == std::string::npos) {
            end = text.size();
        } else {
            line.ended = true;
            next = end + (text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n' ? 2 : 1);
        }
        readLine(text, start, end, &line);
        line.length = next - start;
        lines.push_back(std::move(line));
        start = next;
    }
    return lines;
}

std::string lineEndOf(const std::string& text)
{
    size_t end = text.find_first_of("\r\n");
    if (end == std::string::npos || text[end] == '\n')
        return "\n";
    return end + 1 < text.size() && text[end + 1] == '\n' ? "\r\n" : "\r";
}
