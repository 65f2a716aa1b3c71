// A game in a level: the shell over the fake datafile, the four levels as
// small level files in a fresh working directory (a flat floor and the
// finish line at column 100, so running right wins and standing still
// loses), every latch of the shell released, level 1 set up in STATE_RACE.
#ifndef FLOW_FIXTURE_H
#define FLOW_FIXTURE_H

#include <memory>
#include <string>

#include "level_fixture.h"
#include "scratch_directory.h"
#include "shell_fixture.h"

// Writes map1.bmp to map4.bmp into a scratch directory and works there.
class LevelDirectory {
public:
    explicit LevelDirectory(int finishColumn = 100);
    const std::string& path() const { return dir.path(); }

private:
    ScratchDirectory dir;
    std::unique_ptr<WorkingDirectory> inside;
};

class FlowTest : public ShellTest {
protected:
    void SetUp() override;
    void TearDown() override;
    // Holds exactly these keys for one logic step of the running game.
    void stepWith(std::initializer_list<int> keys);
    // Opens the in-game menu with Esc, goes down that many entries and
    // chooses with Enter, each key pressed anew after a step without it.
    void chooseInGameMenuEntry(int downs);
    // Level 1 racing from the same start every time, random sequence
    // included, on cleared pages: a level start leaves the pirate's footing
    // as it was, so he is first put in the air once.
    void startLevelOneAlike();
    float pirateX() { return testActor.retPos().retXAsPos(); }
    float pirateVx() { return testActor.retVel().retXAsPos(); }

    std::unique_ptr<LevelDirectory> levels;
};

#endif
