// The created flag that every part of the level and both characters carry:
// each kind acts only between its create and the next init. Before and
// after, a step moves nothing, a frame draws nothing and neither draws a
// random number, which the game's random sequence depends on.
#include <allegro.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <memory>

#include "anim_fixture.h"
#include "level_fixture.h"
#include "pirate_start.h"
#include "shell_fixture.h"

namespace {

class ObjectTest : public ShellTest {
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        canvas = create_bitmap(800, 600);
        level.cloudRow(5, 0, 30);
        level.finishAt(1);
        level.load(curMap);
    }
    void TearDown() override
    {
        destroy_bitmap(canvas);
        ShellTest::TearDown();
    }
    // A step and a frame of an object that is not created: nothing moves,
    // nothing is drawn, no random number is drawn.
    template <class T>
    void expectInert(const char* name, T& object, const std::function<void(T&)>& step,
                     const std::function<float(T&)>& where)
    {
        EXPECT_FALSE(object.retActive()) << name;
        EXPECT_FALSE(acts(object, step, where)) << name;
    }
    // Whether a step and a frame moved it, drew it or drew a random number.
    template <class T>
    bool acts(T& object, const std::function<void(T&)>& step, const std::function<float(T&)>& where)
    {
        clear_to_color(canvas, 0);
        float before = where(object);
        std::srand(17);
        int expected = std::rand();
        std::srand(17);
        step(object);
        object.draw(canvas, 0, 0);
        bool drewRandom = std::rand() != expected;
        int drawn = 0;
        for (int y = 0; y < canvas->h; y++)
            for (int x = 0; x < canvas->w; x++)
                drawn += getpixel(canvas, x, y) != 0;
        return drewRandom || where(object) != before || drawn > 0;
    }
    template <class T>
    void expectLifeCycle(const char* name, T& object, const std::function<void(T&)>& create,
                         const std::function<void(T&)>& step,
                         const std::function<float(T&)>& where)
    {
        expectInert(name, object, step, where);
        create(object);
        EXPECT_TRUE(object.retActive()) << name << " created";
        EXPECT_TRUE(acts(object, step, where)) << name << " created";
        object.init();
        expectInert(name, object, step, where);
    }

    BITMAP* canvas = nullptr;
    TestLevel level;
};

TEST_F(ObjectTest, EveryKindActsOnlyBetweenItsCreateAndItsInit)
{
    std::string sprite = makeMarkedSprite("object_sprite", makecol(0, 200, 0));
    ASSERT_NE(sprite, "");

    Lep leprechaun;
    leprechaun.setAnim(sprite.c_str());
    expectLifeCycle<Lep>(
        "the leprechaun", leprechaun,
        [](Lep& l) {
            l.create(400, 70, 20, 10);
            l.setSpeed(8);
        },
        [](Lep& l) { l.move(); }, [](Lep& l) { return l.retX(); });
    EXPECT_FALSE(leprechaun.checkFinished(&curMap)) << "past the finish, yet not created";
    leprechaun.retAnim().destroy();  // frames are kept for the game's whole run, not a test's

    std::unique_ptr<Actor> pirate(new Actor);
    TActorAtts atts = pirateStartAtts();
    expectLifeCycle<Actor>(
        "the pirate", *pirate,
        [&](Actor& a) {
            a.create(makeVector2(200, 40, -1), 20, 10, atts, sprite.c_str());
            a.setDatafile(data);
        },
        [](Actor& a) {
            a.resetForces();
            a.keyRight();
            a.move(&curMap);
        },
        [](Actor& a) { return a.retPos().retYAsPos() * 1000 + a.retPos().retXAsPos(); });
    EXPECT_FALSE(pirate->checkFinished(&curMap)) << "past the finish, yet not created";
    pirate->retAnim().destroy();

    Powerup item;
    std::string itemAnim = makeAnim("object_item.anm", 2, 1, makeFramesOfWidths("object_item", {30, 40}), 0, 1);
    expectLifeCycle<Powerup>(
        "an item", item,
        [&](Powerup& p) {
            CAnim anim;
            anim.create(itemAnim.c_str());
            p.create(anim, 100, 100, ITEM_SPEED_UP);
        },
        [](Powerup& p) { p.move(); },
        [](Powerup& p) { return float(p.retAnim().retCurrentFrame()); });

    Tile tile;
    expectLifeCycle<Tile>(
        "a cloud", tile, [](Tile& t) { t.create(SHAPE_CLOUD, BEHAVIOUR_SOLID); },
        [](Tile&) {}, [](Tile& t) { return float(t.retLife()); });
}

} // namespace
