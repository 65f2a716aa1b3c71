// A scripted walk through the menus and a scripted race, played headless with
// the real game files, traced step by step: every 25 steps a digest of what
// the game shell holds (state, highlight, story picture, pause, in-game menu,
// countdown, language, both characters and the camera). The digests were
// taken from the game as it read Allegro's key array straight, before the
// input layer came between; with the default bindings they must not change.
// RANSOM_TRACE_OUT=FILE writes the digests instead of checking them.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

#include "StepRunner.h"
#include "game_child.h"
#include "shell/main.h"

namespace {

const int DIGEST_EVERY = 25;

class Trace {
public:
    explicit Trace(FILE* out) : out(out) {}
    void step()
    {
        runnerStep();
        char line[300];
        std::snprintf(line, sizeof line, "%d %d %d %d %d %d %d %a %a %a %a %a\n", gameState, selected,
                      storyFrame, paused, ingameMenu, countdown, phrases == french,
                      testActor.retPos().retXAsPos(), testActor.retPos().retYAsPos(), lep.retX(),
                      sx, sy);
        for (const char* c = line; *c; c++)
            hash = (hash ^ uint8_t(*c)) * 1099511628211ull;
        if (runnerStepCount() % DIGEST_EVERY == 0)
            std::fprintf(out, "%ld %016llx\n", runnerStepCount(), (unsigned long long)hash);
    }
    void hold(std::initializer_list<int> keys, int steps)
    {
        runnerSetKeys(keys);
        for (int i = 0; i < steps; i++)
            step();
    }
    void tap(std::initializer_list<int> keys)
    {
        hold(keys, 1);
        hold({}, 1);
    }

private:
    FILE* out;
    uint64_t hash = 14695981039346656037ull;
};

// Keys held across screens, together, and again before release: the latches'
// corners as well as the plain presses.
void menuWalk(Trace& t)
{
    t.hold({}, 3);
    t.tap({KEY_DOWN});
    t.hold({KEY_DOWN}, 4);       // held: moves once
    t.hold({KEY_DOWN, KEY_UP}, 2);
    t.hold({}, 1);
    t.tap({KEY_UP});
    t.tap({KEY_ENTER});          // the language entry: French
    t.tap({KEY_UP, KEY_ENTER});  // Play -> ... moves first, then chooses
    t.tap({KEY_DOWN});
    t.tap({KEY_DOWN});
    t.tap({KEY_ENTER});          // back to English
    t.tap({KEY_UP});
    t.hold({KEY_ENTER}, 3);      // Play, still held into the story
    t.hold({KEY_SPACE, KEY_ENTER}, 2);
    t.tap({KEY_SPACE});
    t.hold({KEY_SPACE}, 5);
    t.hold({}, 1);
    t.tap({KEY_SPACE});          // the level's countdown
}

void race(Trace& t)
{
    t.hold({KEY_RIGHT}, 40);     // nothing moves during the countdown
    t.tap({KEY_P});
    t.hold({}, 10);
    t.tap({KEY_P});
    t.hold({}, 100);
    for (int i = 0; i < 12; i++) {
        t.hold({KEY_RIGHT, KEY_UP}, 9);
        t.hold({KEY_RIGHT}, 6);
        t.hold({KEY_LEFT, KEY_RIGHT, KEY_DOWN}, 2);
    }
    t.tap({KEY_ESC});             // the in-game menu, the world frozen
    t.tap({KEY_DOWN});
    t.tap({KEY_UP});
    t.hold({KEY_P, KEY_ESC}, 3);  // together: the menu goes, the pause stays
    t.hold({}, 2);
    t.tap({KEY_P});
    t.tap({KEY_ESC});
    t.tap({KEY_ENTER});           // Continue
    t.hold({KEY_RIGHT, KEY_UP}, 400);
    t.hold({KEY_SPACE}, 2);       // after the level: on, or again
    t.hold({}, 200);
    t.tap({KEY_ESC});
    t.tap({KEY_DOWN});
    t.tap({KEY_ENTER});           // Back to Menu
    t.hold({}, 5);
}

std::string readFile(const std::string& path)
{
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

} // namespace

TEST(StepTraceTest, AMenuWalkAndARaceGoStepByStepAsBeforeTheInputLayer)
{
    std::string got = gameResultsFromChild([](FILE* out) {
        Trace trace(out);
        menuWalk(trace);
        race(trace);
    });
    const char* writeTo = std::getenv("RANSOM_TRACE_OUT");
    if (writeTo) {
        std::ofstream(writeTo) << got;
        return;
    }
    std::string expected = readFile(STEP_TRACE_PATH);
    ASSERT_FALSE(expected.empty()) << STEP_TRACE_PATH;
    std::istringstream gotLines(got), expectedLines(expected);
    std::string gotLine, expectedLine;
    while (std::getline(expectedLines, expectedLine)) {
        std::getline(gotLines, gotLine);
        ASSERT_EQ(gotLine, expectedLine) << "the steps up to this one went differently";
    }
}
