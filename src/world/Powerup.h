// Powerup: one collectable item, an animation playing at a fixed level
// position. Its kind (0 to 4) is handed back when the pirate's box touches
// it; it is then collected and gone until the level loads again. An item
// created with frames of its own holds them and releases them when its slot
// is reset or reused; an item sharing another's frames plays its own copy of
// the animation and releases nothing.
#ifndef POWERUP_H
#define POWERUP_H

#include <allegro.h>
#include "world/CAnim.h"
#include "files/LevelCode.h"  // ItemKind
#include "world/Object.h"

class Powerup : public Object
{
public:
    Powerup();
    ~Powerup();

    void init();
    void create(CAnim newAnim, int newX, int newY, int newKind);
    // As create, with frames that another item holds for the level.
    void createSharing(const CAnim& shared, int newX, int newY, int newKind);
    void move();
    void draw(BITMAP* bmp, int camX, int camY);
    int checkColWithBox(int bx, int by, int bw, int bh);
    // Whether an item's box (x, y, w, h) touches the box (bx, by, bw, bh);
    // edges that meet touch. Wide arithmetic: the box may lie anywhere.
    static bool touches(long long x, long long y, long long w, long long h, int bx, int by,
                        int bw, int bh)
    {
        return x + w >= bx && x <= static_cast<long long>(bx) + bw && y + h >= by &&
               y <= static_cast<long long>(by) + bh;
    }

    int retX() const { return x; }
    int retY() const { return y; }
    int retKind() const { return kind; }
    CAnim& retAnim() { return anim; }

private:
    void releaseFrames();
    void place(int newX, int newY, int newKind);

    int x;
    int y;
    CAnim anim;
    int kind;
    bool ownsFrames;
};

// The order in which a box takes the items it touches: in slot order, each
// touched one taken, decoys without effect, until one with an effect, whose
// kind is the answer (ITEM_DECOY for none). takeIfTouched(i) takes item i
// if the box touches it and answers its kind, else ITEM_DECOY. The level and
// every plan world take items by it.
template <class TakeIfTouched> int takeTouchedItems(int count, TakeIfTouched takeIfTouched)
{
    for (int i = 0; i < count; i++) {
        int kind = takeIfTouched(i);
        if (kind != ITEM_DECOY)
            return kind;
    }
    return ITEM_DECOY;
}

#endif
