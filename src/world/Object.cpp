/*
 * Clears the created flag; a derived init hides this one and must clear it itself.
 */
#include "world/Object.h"

Object::Object()
{
    init();
}

Object::~Object()
{
}

void Object::init()
{
    active = false;
}
