// Pads: gamepads through Allegro's joystick routines, with the game's own
// driver for /dev/input/js* (PadDriver), which keeps a press made and let go
// between two steps. The left stick and the d-pad give four directions,
// pushed beyond a quarter of their travel; an axis found away from its
// centre when the pad came (a trigger at rest) never counts. Pads plugged in
// later are found within two seconds; a pad pulled out is noticed as soon,
// and one whose device fails (pulled out and put back meanwhile) is closed
// and found again.
#ifndef PADS_H
#define PADS_H

enum PadDirection { PAD_LEFT, PAD_RIGHT, PAD_UP, PAD_DOWN };

// The buttons of the common layout, as Linux numbers them.
enum PadButton {
    PAD_SOUTH = 0,   // A
    PAD_EAST = 1,    // B
    PAD_WEST = 2,    // X
    PAD_NORTH = 3,   // Y
    PAD_SELECT = 6,  // Select, Back
    PAD_START = 7,
};

void installPads();
// Once per logic step: the pads read, and every 60 steps (about two
// seconds) looked for again when there is none, or checked for still there.
void padsStep();

bool padDirection(PadDirection direction);
// Held, and not held already when the screen last changed.
bool padButton(int button);
// Held at this step and at the one before, but let go and pressed again in
// between.
bool padButtonPressedAgain(int button);
// A button held at this step that was up at the one before, or -1.
int freshPadButton();
// Buttons held now are ignored until released: a press made on one screen
// acts on it alone.
void padButtonsStale();
// True once after a pad that was in use went away.
bool padPulledOut();
bool padPresent();

// Where the state comes from: the driver's, or a test's fake values.
void padsFromDriver(bool driver);

#endif
