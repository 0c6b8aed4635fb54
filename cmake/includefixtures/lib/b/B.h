#pragma once

struct B {
    int value = 0;
};
