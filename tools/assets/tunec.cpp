// Build helper: compiles the game's tune from its note list (a small text
// format, described below) into a Standard MIDI File.
//
// Usage: tunec in.txt out.mid
//
//   # comment to the end of the line (a # that starts a word)
//   tempo 138                       quarter notes per minute
//   time 6 8                        bar: six eighths; '|' in a part checks it
//   channel 0 program 21 volume 100 pan 64 gate 90
//   part A                          starts a part; lines below belong to it
//   0: d5:8 e5 f#5+a5:4. r:8 |      channel 0: notes, chords, rests
//   9: k:8 h h s:4 h:8 |            channel 9: drum names (see drumNote)
//   chord Em e4+g4+b4               a name for a chord, used like a note
//   song A A B                      the order in which parts play
//
// A note is a letter, an optional # or b and an octave (c4 is middle C); a
// duration :1 :2 :4 :8 :16, optionally dotted, stays in force until the
// next one. Every channel must fill each part to the same length, and each
// channel ends exactly at the end of the song, so the tune loops cleanly.
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

const int ticksPerQuarter = 480;

struct Note {
    int start;
    int length;
    int pitch;
    int velocity;
};

struct Channel {
    int program = -1;
    int volume = 100;
    int pan = 64;
    int gate = 90; // percent of a note's length that sounds
};

// One channel's notes within a part, positions relative to the part's start.
struct Voice {
    std::vector<Note> notes;
    int length = 0;
    int duration = ticksPerQuarter;
};

struct Song {
    int tempo = 120;
    int barTicks = 4 * ticksPerQuarter;
    std::map<int, Channel> channels;
    std::map<std::string, std::map<int, Voice>> parts;
    std::vector<std::string> order;
    std::map<std::string, std::string> chords;
};

int lineNo = 0;

[[noreturn]] void fail(const std::string& msg)
{
    std::fprintf(stderr, "tunec: line %d: %s\n", lineNo, msg.c_str());
    std::exit(1);
}

int drumNote(const std::string& name)
{
    static const std::map<std::string, int> drums = {
        {"k", 36}, {"s", 38}, {"h", 42}, {"o", 46}, {"p", 44},
        {"t", 54}, {"c", 49}, {"w", 76}, {"l", 41}, {"m", 45},
    };
    auto it = drums.find(name);
    if (it == drums.end())
        fail("unknown drum '" + name + "'");
    return it->second;
}

int pitchOf(const std::string& name, bool drums)
{
    if (drums)
        return drumNote(name);
    static const int semitone[7] = {9, 11, 0, 2, 4, 5, 7}; // a b c d e f g
    if (name.size() < 2 || name[0] < 'a' || name[0] > 'g')
        fail("bad note '" + name + "'");
    int pitch = semitone[name[0] - 'a'];
    size_t i = 1;
    if (name[i] == '#') {
        pitch++;
        i++;
    } else if (name[i] == 'b' && i + 1 < name.size()) {
        pitch--;
        i++;
    }
    if (i + 1 != name.size() || !std::isdigit((unsigned char)name[i]))
        fail("bad note '" + name + "'");
    return pitch + 12 * (name[i] - '0' + 1);
}

int durationOf(const std::string& text)
{
    bool dotted = !text.empty() && text.back() == '.';
    int division = std::atoi(text.c_str());
    if (division != 1 && division != 2 && division != 4 && division != 8 && division != 16)
        fail("bad duration '" + text + "'");
    int ticks = 4 * ticksPerQuarter / division;
    return dotted ? ticks * 3 / 2 : ticks;
}

// One token of a channel line: "|", a rest, a note or a chord of notes joined
// by '+', each with an optional ":duration" and a trailing '!' for an accent.
void addToken(Voice& voice, std::string token, bool drums, const Song& song)
{
    if (token == "|") {
        if (voice.length % song.barTicks != 0)
            fail("bar line inside a bar");
        return;
    }
    int velocity = 88;
    if (token.back() == '!') {
        velocity = 112;
        token.pop_back();
    }
    size_t colon = token.find(':');
    if (colon != std::string::npos) {
        voice.duration = durationOf(token.substr(colon + 1));
        token = token.substr(0, colon);
    }
    auto chord = song.chords.find(token);
    if (chord != song.chords.end())
        token = chord->second;
    if (token != "r") {
        std::stringstream chord(token);
        std::string name;
        while (std::getline(chord, name, '+'))
            voice.notes.push_back({voice.length, voice.duration, pitchOf(name, drums), velocity});
    }
    voice.length += voice.duration;
}

// A comment starts at a '#' that begins a word; the '#' of a sharp follows a letter.
std::string withoutComment(const std::string& line)
{
    for (size_t i = 0; i < line.size(); i++)
        if (line[i] == '#' && (i == 0 || std::isspace((unsigned char)line[i - 1])))
            return line.substr(0, i);
    return line;
}

Song readSong(const char* path)
{
    std::ifstream in(path);
    if (!in)
        fail(std::string("cannot read ") + path);
    Song song;
    std::string line, part;
    while (std::getline(in, line)) {
        lineNo++;
        line = withoutComment(line);
        std::stringstream words(line);
        std::string word;
        if (!(words >> word))
            continue;
        if (word == "tempo") {
            words >> song.tempo;
        } else if (word == "time") {
            int beats = 0, unit = 0;
            words >> beats >> unit;
            song.barTicks = beats * durationOf(std::to_string(unit));
        } else if (word == "channel") {
            int number = -1;
            words >> number;
            Channel& ch = song.channels[number];
            std::string key;
            int value;
            while (words >> key >> value) {
                if (key == "program") ch.program = value;
                else if (key == "volume") ch.volume = value;
                else if (key == "pan") ch.pan = value;
                else if (key == "gate") ch.gate = value;
                else fail("unknown channel setting '" + key + "'");
            }
        } else if (word == "chord") {
            std::string name, notes;
            words >> name >> notes;
            song.chords[name] = notes;
        } else if (word == "part") {
            words >> part;
            song.parts[part];
        } else if (word == "song") {
            while (words >> word) {
                if (!song.parts.count(word))
                    fail("unknown part '" + word + "'");
                song.order.push_back(word);
            }
        } else if (word.back() == ':' && std::isdigit((unsigned char)word[0])) {
            int number = std::atoi(word.c_str());
            if (part.empty() || !song.channels.count(number))
                fail("notes outside a part or for an undeclared channel");
            Voice& voice = song.parts[part][number];
            while (words >> word)
                addToken(voice, word, number == 9, song);
        } else {
            fail("unknown line '" + word + "'");
        }
    }
    return song;
}

// Every channel of a part must last as long as the part's longest one.
int partLength(const std::string& name, const std::map<int, Voice>& voices)
{
    int length = 0;
    for (auto& v : voices)
        length = std::max(length, v.second.length);
    for (auto& v : voices)
        if (v.second.length != length) {
            std::fprintf(stderr, "tunec: part %s: channel %d is %d ticks, not %d\n",
                         name.c_str(), v.first, v.second.length, length);
            std::exit(1);
        }
    return length;
}

struct Event {
    int time;
    int order; // at one time: note-offs first, then set-up, then note-ons
    std::vector<unsigned char> bytes;
};

void putVarLen(std::string& out, unsigned value)
{
    unsigned char bytes[5];
    int n = 0;
    do {
        bytes[n++] = value & 0x7f;
        value >>= 7;
    } while (value);
    while (n--)
        out += char(bytes[n] | (n ? 0x80 : 0));
}

std::string trackChunk(std::vector<Event> events, int endTime)
{
    std::stable_sort(events.begin(), events.end(), [](const Event& a, const Event& b) {
        return a.time != b.time ? a.time < b.time : a.order < b.order;
    });
    std::string body;
    int now = 0;
    for (auto& e : events) {
        putVarLen(body, e.time - now);
        now = e.time;
        body.append(e.bytes.begin(), e.bytes.end());
    }
    putVarLen(body, endTime - now);
    body += "\xff\x2f";
    body += '\0';
    std::string chunk = "MTrk";
    for (int shift = 24; shift >= 0; shift -= 8)
        chunk += char((body.size() >> shift) & 0xff);
    return chunk + body;
}

std::string conductorTrack(const Song& song, int endTime)
{
    unsigned usPerQuarter = 60000000u / song.tempo;
    std::vector<Event> events;
    events.push_back({0, 1, {0xff, 0x51, 3, (unsigned char)(usPerQuarter >> 16),
                             (unsigned char)(usPerQuarter >> 8), (unsigned char)usPerQuarter}});
    return trackChunk(events, endTime);
}

std::string channelTrack(const Song& song, int number, const Channel& ch, int endTime)
{
    unsigned char c = (unsigned char)number;
    std::vector<Event> events;
    if (ch.program >= 0)
        events.push_back({0, 1, {(unsigned char)(0xc0 | c), (unsigned char)ch.program}});
    events.push_back({0, 1, {(unsigned char)(0xb0 | c), 7, (unsigned char)ch.volume}});
    events.push_back({0, 1, {(unsigned char)(0xb0 | c), 10, (unsigned char)ch.pan}});
    int partStart = 0;
    for (auto& name : song.order) {
        auto& voices = song.parts.at(name);
        auto it = voices.find(number);
        if (it != voices.end())
            for (auto& n : it->second.notes) {
                int sounding = std::max(1, n.length * ch.gate / 100);
                unsigned char p = (unsigned char)n.pitch;
                events.push_back({partStart + n.start, 2, {(unsigned char)(0x90 | c), p, (unsigned char)n.velocity}});
                events.push_back({partStart + n.start + sounding, 0, {(unsigned char)(0x80 | c), p, 0}});
            }
        partStart += partLength(name, voices);
    }
    return trackChunk(events, endTime);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: tunec in.txt out.mid\n");
        return 1;
    }
    Song song = readSong(argv[1]);
    if (song.order.empty())
        fail("no song line");
    int endTime = 0;
    for (auto& name : song.order)
        endTime += partLength(name, song.parts.at(name));

    std::string tracks = conductorTrack(song, endTime);
    for (auto& ch : song.channels)
        tracks += channelTrack(song, ch.first, ch.second, endTime);
    int trackCount = 1 + (int)song.channels.size();

    std::string header = std::string("MThd\0\0\0\6\0\1", 10);
    header += char(trackCount >> 8);
    header += char(trackCount & 0xff);
    header += char(ticksPerQuarter >> 8);
    header += char(ticksPerQuarter & 0xff);

    FILE* out = std::fopen(argv[2], "wb");
    if (!out)
        fail(std::string("cannot write ") + argv[2]);
    std::fwrite(header.data(), 1, header.size(), out);
    std::fwrite(tracks.data(), 1, tracks.size(), out);
    std::fclose(out);
    std::printf("tunec: %d bars, %.1f seconds\n", endTime / song.barTicks,
                endTime / (double)ticksPerQuarter * 60.0 / song.tempo);
    return 0;
}
