#include "geometry/GeoRandom.h"

namespace {
// The classic linear congruential step; a thread that never seeds starts as if seeded with 1.
thread_local std::uint32_t t_state = 1;
}

int GeoRand()
{
    t_state = t_state * 214013u + 2531011u;
    return static_cast<int>((t_state >> 16) & 0x7FFFu);
}

void GeoSrand(std::uint32_t seed)
{
    t_state = seed;
}
