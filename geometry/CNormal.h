#pragma once
// A unit normal; +Z unless given.
#include "geometry/C3Point.h"

class CNormal : public C3Point {
public:
    CNormal() : CNormal(nullptr) {}
    explicit CNormal(const C3Point* p) : C3Point(p ? *p : C3Point(0.0, 0.0, 1.0)) {}
    CNormal& operator=(const CNormal&) = default;
    CNormal(const CNormal&) = default;
};
