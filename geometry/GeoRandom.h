#pragma once
// The library's own pseudo-random generator. Random rays and points must repeat for the same input
// on every thread, so each thread has its own state; seeding with 0 restarts the sequence.
#include <cstdint>

inline constexpr int GEO_RAND_MAX = 32767;

// Next value in 0 ... 32767.
int GeoRand();
// Restarts the calling thread's sequence.
void GeoSrand(std::uint32_t seed);
