/*
 * Normalizes the direction given to the constructor, so GetPoint's distance is a true length.
 */
#pragma once
#include "platform/core/Vector.h"

struct Ray {
    Vector3 origin;
    Vector3 direction;  // unit length
    Ray() = default;
    Ray(Vector3 o, Vector3 d) : origin(o), direction(d.normalized()) {}
    Vector3 GetPoint(float distance) const { return origin + direction * distance; }
};
