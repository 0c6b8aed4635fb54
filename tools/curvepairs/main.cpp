// curve-pairs [PAIRS]: the intersections of the first PAIRS (1000) pairs of the random cubics of
// the speed cases, one line per pair (geotesting::IntersectionLine). Its output is the record in
// geometry/tests/data/random_cubic_pairs.txt that the curve-pair test compares with; write it
// again only after a deliberate change to the results.
#include "geometry/testing/RandomCubics.h"

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv)
{
    const int pairs = argc > 1 ? std::atoi(argv[1]) : 1000;
    if (pairs < 1 || pairs > 5000) {
        std::fprintf(stderr, "usage: curve-pairs [PAIRS (1 to 5000)]\n");
        return 2;
    }
    const auto curves = geotesting::RandomCubics(2 * pairs);
    for (int i = 0; i < pairs; ++i)
        std::printf("%s\n", geotesting::IntersectionLine(curves[2 * i].get(), curves[2 * i + 1].get()).c_str());
    return 0;
}
