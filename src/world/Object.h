// Object: the common base of the level, its tiles, its items and the two
// characters. It only carries the created flag: false after construction and
// init, true once the derived class's create has run. Derived classes act
// only while it is true; an item drops it when it is collected.
#ifndef OBJECT_H
#define OBJECT_H

class Object
{
public:
    Object();
    ~Object();

    void init();
    bool retActive() const { return active; }

protected:
    bool active;
};

#endif
