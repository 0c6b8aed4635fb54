#pragma once
#include "lib/b/B.h"

struct A {
    B b;
};
