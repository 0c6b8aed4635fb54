/*
 * Checks how two curves are intersected, compared and joined at corners. Hand-placed lines and
 * circles are checked against parameters worked out by hand, first through the free Intersect
 * function, which lets a pair class be chosen, and also through CCurvePair and CLineLine objects
 * built directly. Random cubics are compared with a recorded result file, and awkward splines with
 * a brute-force search over all seed pairs. In all of these, intersections travel as two parallel
 * arrays whose equal indices belong together, so a check on one array means little unless its
 * partner is checked too.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "geometry/CCurvePair.h"
#include "geometry/CLineLine.h"
#include "geometry/CRay.h"
#include "geometry/CRealArray.h"
#include "geometry/CUnboundedLine.h"
#include "geometry/testing/RandomCubics.h"
#include "geometry/tests/TestCurves.h"
#include "geometry/tests/TestNurbs.h"

namespace {
// Entry i of first and entry i of second are the parameters of one intersection on the two curves.
// Sorting or filtering one array without the other breaks that pairing.
struct Hits {
    CRealArray first;
    CRealArray second;
};

// Returns a value, so the status is checked with EXPECT_EQ: gtest's ASSERT macros return without a
// value and compile only in void functions. After a failure the caller still receives whatever the
// arrays hold, which is why callers assert the sizes before indexing.
Hits IntersectLinesOf(const C3Point& a0, const C3Point& a1, const C3Point& b0, const C3Point& b1,
                      double tolerance, int calcCoincident)
{
    CLine a(a0, a1);
    CLine b(b0, b1);
    Hits hits;
    EXPECT_EQ(Intersect(&a, &b, hits.first, hits.second, tolerance, calcCoincident), GEO_OK);
    return hits;
}
} // namespace

TEST(CurvePairs, CrossingSegmentsMeetInTheirMiddles)
{
    const Hits hits = IntersectLinesOf(C3Point(0, 0.5, 0), C3Point(1, 0.5, 0), C3Point(0.5, 0, 0),
                                       C3Point(0.5, 1, 0), 1e-9, 0);
    ASSERT_EQ(hits.first.Size(), 1);
    ASSERT_EQ(hits.second.Size(), 1);
    EXPECT_DOUBLE_EQ(hits.first[0], 0.5);
    EXPECT_DOUBLE_EQ(hits.second[0], 0.5);

    // The lines are y = x/2 and y = 1 - x/2. They meet at x = 1, halfway along both, so both
    // parameters are 0.5.
    const Hits slanted = IntersectLinesOf(C3Point(0, 0, 0), C3Point(2, 1, 0), C3Point(0, 1, 0),
                                          C3Point(2, 0, 0), 1e-9, 0);
    ASSERT_EQ(slanted.first.Size(), 1);
    EXPECT_DOUBLE_EQ(slanted.first[0], 0.5);
    EXPECT_DOUBLE_EQ(slanted.second[0], 0.5);

    // Missing segments and skew lines in space give nothing.
    EXPECT_EQ(IntersectLinesOf(C3Point(0, 0, 0), C3Point(1, 0, 0), C3Point(2, -1, 0), C3Point(2, 1, 0), 1e-9, 0)
                  .first.Size(),
              0);
    // Seen from above these cross at (0.5, 0), but one lies at z = 0 and the other at z = 1, so a
    // solver that ignored z would report a hit here.
    EXPECT_EQ(IntersectLinesOf(C3Point(0, 0, 0), C3Point(1, 0, 0), C3Point(0.5, -1, 1), C3Point(0.5, 1, 1), 1e-9, 0)
                  .first.Size(),
              0);
}

// Building CCurvePair directly bypasses the choice of a specialised line class, so the general
// search itself has to find the crossing. Both orders are tried, and since the crossing is the
// midpoint of both lines, 0.5 is expected on either side.
TEST(CurvePairs, GenericSearchCrossesPerpendicularLines)
{
    CLine a(C3Point(0, 0.5, 0), C3Point(1, 0.5, 0));
    CLine b(C3Point(0.5, 0, 0), C3Point(0.5, 1, 0));
    for (int order = 0; order < 2; ++order) {
        CCurvePair pair(order ? &b : &a, order ? &a : &b, 0);
        CRealArray p1, p2;
        ASSERT_EQ(pair.Intersect(p1, p2, 1e-9), GEO_OK);
        ASSERT_EQ(p1.Size(), 1) << order;
        EXPECT_NEAR(p1[0], 0.5, 1e-12);
        EXPECT_NEAR(p2[0], 0.5, 1e-12);
    }
}

TEST(CurvePairs, CollinearOverlapTable)
{
    // Line 1 runs from (0, 0) to (1, 0); line 2 is placed for each row of the table.
    struct Row {
        const char* name;
        double from, to;
        int count;
        double p1a, p1b, p2a, p2b;
    } rows[] = {
        {"before/before", -3.0, -2.0, 0, 0, 0, 0, 0},
        {"before/beyond", -1.0, 2.0, 2, 0.0, 1.0, 1.0 / 3, 2.0 / 3},
        {"before/within", -1.0, 0.5, 2, 0.0, 0.5, 2.0 / 3, 1.0},
        {"beyond/before", 2.0, -1.0, 2, 0.0, 1.0, 2.0 / 3, 1.0 / 3},
        {"beyond/beyond", 2.0, 3.0, 0, 0, 0, 0, 0},
        {"beyond/within", 2.0, 0.5, 2, 0.5, 1.0, 1.0, 2.0 / 3},
        {"within/before", 0.5, -1.0, 2, 0.0, 0.5, 1.0 / 3, 0.0},
        {"within/beyond", 0.5, 2.0, 2, 0.5, 1.0, 0.0, 1.0 / 3},
        {"within/within", 0.25, 0.75, 2, 0.25, 0.75, 0.0, 1.0},
        {"end to end", 1.0, 2.0, 2, 1.0, 1.0, 0.0, 0.0},
        {"falls just short", 1.00005, 2.0, 2, 1.0, 1.0, 0.0, 0.0},
    };
    for (const Row& row : rows) {
        // Coincidence handling is on with a tolerance of 1e-4, so the gap of 5e-5 in "falls just
        // short" still counts as contact. Its parameters are pulled back to the line ends 1 and 0,
        // and the single contact is reported as an overlap of two equal entries.
        const Hits hits = IntersectLinesOf(C3Point(0, 0, 0), C3Point(1, 0, 0), C3Point(row.from, 0, 0),
                                           C3Point(row.to, 0, 0), 1e-4, 1);
        ASSERT_EQ(hits.first.Size(), row.count) << row.name;
        ASSERT_EQ(hits.second.Size(), row.count) << row.name;
        if (row.count == 0)
            continue;
        EXPECT_NEAR(hits.first[0], row.p1a, 1e-12) << row.name;
        EXPECT_NEAR(hits.first[1], row.p1b, 1e-12) << row.name;
        EXPECT_NEAR(hits.second[0], row.p2a, 1e-12) << row.name;
        EXPECT_NEAR(hits.second[1], row.p2b, 1e-12) << row.name;
    }
    // Without coincidence nothing is reported for collinear lines, and parallel lines apart never
    // overlap.
    EXPECT_EQ(IntersectLinesOf(C3Point(0, 0, 0), C3Point(1, 0, 0), C3Point(0.5, 0, 0), C3Point(2, 0, 0), 1e-4, 0)
                  .first.Size(),
              0);
    // The lines are 0.1 apart, a thousand times the tolerance, so being parallel is not enough
    // even with coincidence handling on.
    EXPECT_EQ(IntersectLinesOf(C3Point(0, 0, 0), C3Point(1, 0, 0), C3Point(0, 0.1, 0), C3Point(1, 0.1, 0), 1e-4, 1)
                  .first.Size(),
              0);
}

TEST(CurvePairs, JunctionsWithinTheCallersTolerance)
{
    // A T-junction whose stem stops 5e-5 short of the bar.
    Hits hits = IntersectLinesOf(C3Point(0, 0, 0), C3Point(1, 0, 0), C3Point(0.5, 5e-5, 0), C3Point(0.5, 1, 0),
                                 1e-4, 1);
    ASSERT_EQ(hits.first.Size(), 1);
    // The stem's carrier meets the bar at x = 0.5, slightly before the stem's own start. The stem
    // parameter is therefore brought back to exactly 0, which is why the next check uses equality.
    EXPECT_NEAR(hits.first[0], 0.5, 1e-12);
    EXPECT_EQ(hits.second[0], 0.0);
    // Without coincidence handling the domains are strict.
    hits = IntersectLinesOf(C3Point(0, 0, 0), C3Point(1, 0, 0), C3Point(0.5, 5e-5, 0), C3Point(0.5, 1, 0), 1e-4, 0);
    EXPECT_EQ(hits.first.Size(), 0);
    // A frame corner whose two lines both fall short of it.
    hits = IntersectLinesOf(C3Point(0, 0, 0), C3Point(1 - 5e-5, 0, 0), C3Point(1, 5e-5, 0), C3Point(1, 1, 0), 1e-4,
                            1);
    // The carriers meet at (1, 0), which is 5e-5 past the end of the first line and 5e-5 before
    // the start of the second. Both parameters are brought back to the nearest domain end, giving
    // exactly 1 and 0.
    ASSERT_EQ(hits.first.Size(), 1);
    EXPECT_EQ(hits.first[0], 1.0);
    EXPECT_EQ(hits.second[0], 0.0);
    // Beyond the tolerance there is no corner.
    hits = IntersectLinesOf(C3Point(0, 0, 0), C3Point(1 - 5e-4, 0, 0), C3Point(1, 5e-4, 0), C3Point(1, 1, 0), 1e-4,
                            1);
    EXPECT_EQ(hits.first.Size(), 0);
}

TEST(CurvePairs, ExchangedPairsAnswerInTheCallersOrder)
{
    CUnboundedLine carrier(C3Point(0, 0, 0), C3Point(4, 0, 0)); // type 2 before a segment: exchanged
    CLine segment(C3Point(1, -1, 0), C3Point(1, 1, 0));
    // GetCurvePair hands back a heap object through this pointer and the test deletes it through
    // the unique_ptr. The second call may overwrite raw because the first pair is already held by
    // the unique_ptr, and reset then replaces it.
    CCurvePair* raw = nullptr;
    // The third argument decides whether the curves may be exchanged. With 1 the segment is put
    // first and a CLineLine results; with 0 the order stays as given and the pair is not a
    // CLineLine.
    ASSERT_EQ(GetCurvePair(&carrier, &segment, 1, raw), GEO_OK);
    std::unique_ptr<CCurvePair> pair(raw);
    EXPECT_EQ(pair->Swapped(), 1);
    EXPECT_NE(dynamic_cast<CLineLine*>(pair.get()), nullptr);
    ASSERT_EQ(GetCurvePair(&carrier, &segment, 0, raw), GEO_OK);
    pair.reset(raw);
    EXPECT_EQ(pair->Swapped(), 0);
    EXPECT_EQ(dynamic_cast<CLineLine*>(pair.get()), nullptr);

    CRealArray onCarrier, onSegment;
    ASSERT_EQ(Intersect(&carrier, &segment, onCarrier, onSegment, 1e-9, 0), GEO_OK);
    ASSERT_EQ(onCarrier.Size(), 1);
    // The carrier's second argument acts as a direction, so its points are (4t, 0) and x = 1 gives
    // 0.25. The segment runs from y = -1 to y = 1 and is met at 0.5. Answers left in the exchanged
    // order would come out as 0.5 and 0.25.
    EXPECT_DOUBLE_EQ(onCarrier[0], 0.25);
    EXPECT_DOUBLE_EQ(onSegment[0], 0.5);

    // The overlap of an exchanged pair comes back in the caller's order too.
    CUnboundedLine bounded(C3Point(0, 0, 0), C3Point(4, 0, 0));
    // The domain 0 to 1 limits the carrier to x from 0 to 4. The segment covers x from 1 to 2, so
    // the overlap is 0.25 to 0.5 on the carrier and the whole of 0 to 1 on the segment.
    ASSERT_EQ(bounded.SetDomain(0.0, 1.0), GEO_OK);
    CLine inside(C3Point(1, 0, 0), C3Point(2, 0, 0));
    ASSERT_EQ(Intersect(&bounded, &inside, onCarrier, onSegment, 1e-6, 1), GEO_OK);
    ASSERT_EQ(onCarrier.Size(), 2);
    EXPECT_DOUBLE_EQ(onCarrier[0], 0.25);
    EXPECT_DOUBLE_EQ(onCarrier[1], 0.5);
    EXPECT_DOUBLE_EQ(onSegment[0], 0.0);
    EXPECT_DOUBLE_EQ(onSegment[1], 1.0);
}

TEST(CurvePairs, LineAgainstCurveKeepsPairs)
{
    TestCircle circle(C3Point(), 1.0);
    // Points on this line are (-3 + t, 0), so the circle's crossings at x = -1 and x = 1 have
    // parameters 2 and 4.
    CUnboundedLine axis(C3Point(-3, 0, 0), C3Point(1, 0, 0));
    CRealArray onLine, onCircle;
    ASSERT_EQ(Intersect(&axis, &circle, onLine, onCircle, 1e-9, 0), GEO_OK);
    ASSERT_EQ(onLine.Size(), 2);
    ASSERT_EQ(onCircle.Size(), 2);
    // The order in which the search finds the two crossings is not relied on. Sorting moves both
    // arrays together, so each circle angle stays with its line parameter.
    SortIntersections(onLine, onCircle);
    EXPECT_NEAR(onLine[0], 2.0, 1e-9);
    EXPECT_NEAR(onLine[1], 4.0, 1e-9);
    EXPECT_NEAR(onCircle[0], GEO_PI, 1e-9); // (-1, 0) stays paired with line parameter 2
    // The crossing at angle 0 may come back as 0, as a full turn or as a tiny negative number.
    // Adding 1 before the remainder and subtracting it afterwards moves the seam away from 0, so
    // all three forms end up near 0.
    EXPECT_NEAR(std::fmod(onCircle[1] + 1.0, GEO_TWO_PI) - 1.0, 0.0, 1e-9);

    // The limits start at values a real intercept is bound to improve on: the minima at 1e30 and
    // the maxima at -1e30. The line passes through the centre of the unit circle, so the
    // intercepts nearest its origin are 1 and -1.
    double minPositive = 1e30, maxPositive = -1e30, maxNegative = -1e30, minNegative = 1e30;
    CUnboundedLine through(C3Point(0, 0, 0), C3Point(1, 0, 0));
    ASSERT_EQ(circle.UpdateIntercepts(&through, 0, &minPositive, &maxPositive, &maxNegative, &minNegative), GEO_OK);
    EXPECT_NEAR(minPositive, 1.0, 1e-9);
    EXPECT_NEAR(maxNegative, -1.0, 1e-9);
}

TEST(CurvePairs, Duplicates)
{
    CLine line(C3Point(0, 0, 0), C3Point(4, 0, 0));
    CLine reversed(C3Point(4, 0, 0), C3Point(0, 0, 0));
    CLine part(C3Point(1, 0, 0), C3Point(2, 0, 0));
    CLine shifted(C3Point(0, 1e-3, 0), C3Point(4, 1e-3, 0));
    // Direction does not matter and a curve lying on part of the other counts as a duplicate. The
    // shifted line is 1e-3 away, which is too far at 1e-6 but close enough at 1e-2 below.
    struct Case {
        CCurve* a;
        CCurve* b;
        int duplicates;
    } cases[] = {{&line, &reversed, 1}, {&line, &part, 1}, {&line, &shifted, 0}};
    for (const Case& c : cases) {
        // Starting at -1, which is neither expected answer, exposes a call that reports success
        // without writing the flag.
        int duplicates = -1;
        ASSERT_EQ(AreDuplicates(c.a, c.b, 1e-6, duplicates), GEO_OK);
        EXPECT_EQ(duplicates, c.duplicates);
    }
    int duplicates = -1;
    ASSERT_EQ(AreDuplicates(&line, &shifted, 1e-2, duplicates), GEO_OK);
    EXPECT_EQ(duplicates, 1);
}

TEST(CurvePairs, RoundingALineCorner)
{
    CLine first(C3Point(0, 0, 0), C3Point(1, 0, 0));
    CLine second(C3Point(1, 0, 0), C3Point(1, 1, 0));
    CLineLine pair(&first, &second, 0);
    // The radius is read and written by RoundCorner. At a right angle the arc touches each line
    // one radius from the corner, so 0.2 gives parameters 0.8 and 0.2. A radius of 2 does not fit
    // on unit lines and comes back as 1, with the arc using both lines entirely.
    double radius = 0.2;
    double t1 = 0.0, t2 = 0.0;
    ASSERT_EQ(pair.RoundCorner(1.0, 1.0, radius, t1, t2), GEO_OK);
    EXPECT_NEAR(t1, 0.8, 1e-12);
    EXPECT_NEAR(t2, 0.2, 1e-12);
    EXPECT_NEAR(radius, 0.2, 1e-12);
    radius = 2.0;
    ASSERT_EQ(pair.RoundCorner(1.0, 1.0, radius, t1, t2), GEO_OK);
    EXPECT_NEAR(radius, 1.0, 1e-12);
    EXPECT_NEAR(t1, 0.0, 1e-12);
    EXPECT_NEAR(t2, 1.0, 1e-12);

    CLine back(C3Point(1, 0, 0), C3Point(0, 0, 0));
    CLineLine reversal(&first, &back, 0);
    // The previous call left 1.0 in radius, so it is set again. The second line runs straight back
    // over the first, and such a reversal has no fillet.
    radius = 0.2;
    EXPECT_EQ(reversal.RoundCorner(1.0, 1.0, radius, t1, t2), GEO_NO_RESULT);

    int direction = 0;
    // The two numbers are the parameters at which the curves meet: the end of first and the start
    // of second. Turning left from +x to +y gives 1, and turning right to -y gives -1.
    ASSERT_EQ(RelativeDirection(first, second, 1.0, 0.0, direction), GEO_OK);
    EXPECT_EQ(direction, 1);
    CLine right(C3Point(1, 0, 0), C3Point(1, -1, 0));
    ASSERT_EQ(RelativeDirection(first, right, 1.0, 0.0, direction), GEO_OK);
    EXPECT_EQ(direction, -1);
}

namespace {
// A line of curve-pairs: the status, then the intersections as (first, second) parameter pairs.
struct RecordedPair {
    int status = 0;
    std::vector<std::pair<double, double>> hits;
};

// Reads a status, a count and a bar, then count first parameters, a bar, and count second
// parameters. For example, "0 1 | 0.5 | 0.25" gives status 0 and the single hit (0.5, 0.25).
RecordedPair ParseIntersectionLine(const std::string& line)
{
    std::istringstream in(line);
    RecordedPair pair;
    std::size_t count = 0;
    std::string bar;
    in >> pair.status >> count >> bar;
    std::vector<double> lists[2];
    for (std::vector<double>& list : lists) {
        // The size is tested before the next word is read; the other way round, the loop would
        // swallow the bar that follows the list. strtod also accepts hexadecimal floating-point
        // text, which stream extraction into a double does not handle dependably.
        for (std::string word; list.size() < count && in >> word;)
            list.push_back(std::strtod(word.c_str(), nullptr));
        in >> bar;
    }
    // A truncated line yields only the hits that have both parameters, so the shortage shows up in
    // the caller's comparison of sizes.
    for (std::size_t i = 0; i < count && i < lists[0].size() && i < lists[1].size(); ++i)
        pair.hits.emplace_back(lists[0][i], lists[1][i]);
    return pair;
}
} // namespace

// The intersections of a thousand pairs of random cubics, as tools/curve-pairs recorded them
// before the curve-pair search evaluated NURBS curves through their span polynomials: the same
// status and the same intersections, each within 1e-9 in both parameters (the search stops
// within 1e-9 of the curves' crossing; most agree to 1e-12). Which seed pair finds an
// intersection first may change with the rounding, so the intersections are compared as a set.
TEST(CurvePairs, RandomCubicPairsIntersectAsRecorded)
{
    std::ifstream recorded(QD_SOURCE_DIR "/geometry/tests/data/random_cubic_pairs.txt");
    ASSERT_TRUE(recorded.is_open());
    std::vector<std::string> lines;
    for (std::string line; std::getline(recorded, line);)
        lines.push_back(line);
    ASSERT_EQ(lines.size(), 1000u);
    // Line i of the recording belongs to curves 2i and 2i + 1, so the file is valid only while
    // RandomCubics(2000) produces the same curves in the same order. Changing the generator means
    // recording again.
    const auto curves = geotesting::RandomCubics(2000);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const RecordedPair expected = ParseIntersectionLine(lines[i]);
        // The fresh result goes through the same text form and parser as the recording, so both
        // sides are formatted and rounded alike.
        const RecordedPair got =
            ParseIntersectionLine(geotesting::IntersectionLine(curves[2 * i].get(), curves[2 * i + 1].get()));
        EXPECT_EQ(got.status, expected.status) << "pair " << i;
        ASSERT_EQ(got.hits.size(), expected.hits.size()) << "pair " << i << ": " << lines[i];
        // Marks the hits already used, so two recorded intersections lying close together cannot
        // both be satisfied by one found hit. With equal sizes, this makes the match one to one.
        std::vector<bool> matched(got.hits.size(), false);
        for (const auto& [first, second] : expected.hits) {
            bool found = false;
            for (std::size_t k = 0; k < got.hits.size() && !found; ++k)
                if (!matched[k] && std::fabs(got.hits[k].first - first) <= 1e-9
                    && std::fabs(got.hits[k].second - second) <= 1e-9)
                    matched[k] = found = true;
            EXPECT_TRUE(found) << "pair " << i << ": " << first << ", " << second;
        }
    }
}

namespace {
// The seeded search tried from every pair of seeds in order, the curves evaluated as themselves:
// what the pair's search must find, though it skips the seeds once the places where the curves
// may meet are accounted for.
Hits FromEverySeedPair(CCurve& a, CCurve& b, double tolerance)
{
    CCurvePair pair(&a, &b, 0);
    CRealArray seeds1, seeds2;
    EXPECT_EQ(a.Seeds(seeds1, nullptr, nullptr), GEO_OK);
    EXPECT_EQ(b.Seeds(seeds2, nullptr, nullptr), GEO_OK);
    Hits hits;
    for (int i = 0; i < seeds1.Size(); ++i)
        for (int j = 0; j < seeds2.Size(); ++j) {
            double t1 = 0.0;
            double t2 = 0.0;
            // Failure from a seed pair is ordinary here, since many seeds lie far from any
            // crossing.
            if (pair.IntersectSeed(seeds1[i], seeds2[j], t1, t2, tolerance) != GEO_OK)
                continue;
            C3Point p1, p2;
            // A solve can end where the curves are merely closest, so the points are evaluated
            // again and kept only when they are within the tolerance.
            if (a.Evaluate(t1, p1) == GEO_OK && b.Evaluate(t2, p2) == GEO_OK && p1.DistanceTo(p2) <= tolerance) {
                // Many seed pairs lead to the same crossing. Record is used rather than a plain
                // append because ExpectSameHits compares the list sizes, so repeats must be
                // treated as the pair's own search treats them.
                EXPECT_EQ(pair.Record(hits.first, hits.second, t1, t2), GEO_OK);
            }
        }
    return hits;
}

// The same intersections in any order, each within 1e-9 in both parameters.
void ExpectSameHits(const Hits& got, const Hits& expected, const std::string& what)
{
    // This returns from the helper only. The calling test goes on to its next row, and the label
    // identifies the row that failed.
    ASSERT_EQ(got.first.Size(), expected.first.Size()) << what;
    std::vector<bool> matched(got.first.Size(), false);
    for (int i = 0; i < expected.first.Size(); ++i) {
        bool found = false;
        for (int k = 0; k < got.first.Size() && !found; ++k)
            if (!matched[k] && std::fabs(got.first[k] - expected.first[i]) <= 1e-9
                && std::fabs(got.second[k] - expected.second[i]) <= 1e-9)
                matched[k] = found = true;
        EXPECT_TRUE(found) << what << ": " << expected.first[i] << ", " << expected.second[i];
    }
}
} // namespace

// Curves that touch, all but touch, cross at a shallow angle, cross many times, pass apart in
// space or are cut to part of their knots: the pair's search finds what every seed pair finds.
TEST(CurvePairs, BoundedSearchFindsWhatEverySeedPairFinds)
{
    using nurbs_testing::MakeSpline;
    // These poles give the curve y = x^2 for x from -1 to 1: with x = 2t - 1, the height is 1 - 4t
    // + 4t^2. The line y = 0 therefore touches it at the origin, and a line at y = -1e-8 misses it
    // by ten times the 1e-9 search tolerance.
    const auto parabola = MakeSpline(2, {0, 0, 0, 1}, {{-1, 1, 0}, {0, -1, 0}, {1, 1, 0}});
    // The inner poles sit at one third and two thirds of the chord, so the cubic is a straight
    // line travelled at constant speed from x = -2 to x = 2.
    const auto straight = [](double y0, double y1, double z = 0.0) {
        return MakeSpline(3, {0, 0, 0, 0, 1}, {{-2, y0, z}, {-2.0 / 3, y0 + (y1 - y0) / 3, z},
                                               {2.0 / 3, y0 + 2 * (y1 - y0) / 3, z}, {2, y1, z}});
    };
    const auto wave = MakeSpline(3, {0, 0, 0, 0, 1, 2, 3, 4, 5},
                                 {{-2, 0, 0}, {-1.5, 2, 0}, {-1, -2, 0}, {-0.5, 2, 0}, {0, -2, 0}, {0.5, 2, 0},
                                  {1, -2, 0}, {2, 0, 0}});
    auto cut = MakeSpline(3, {0, 0, 0, 0, 1, 2, 3, 4, 5},
                          {{-2, 0, 0}, {-1.5, 2, 0}, {-1, -2, 0}, {-0.5, 2, 0}, {0, -2, 0}, {0.5, 2, 0},
                           {1, -2, 0}, {2, 0, 0}});
    // Both new ends fall inside knot spans, so a search that worked on whole spans would look
    // outside the curve. Since cut has the same poles and knots as wave, the two coincide over
    // this range, which the last row uses.
    ASSERT_EQ(cut->SetDomain(0.7, 3.2), GEO_OK);
    const auto touching = straight(0.0, 0.0);
    const auto missing = straight(-1e-8, -1e-8);
    const auto shallow = straight(0.5 - 2e-3, 0.5 + 2e-3);
    const auto level = straight(0.3, 0.3);
    const auto raised = straight(0.3, 0.3, 1.0);
    struct Row {
        const char* name;
        CNURBS* first;
        CNURBS* second;
    } const rows[] = {
        {"a line touching a parabola", parabola.get(), touching.get()},
        {"a line a hundredth of a micrometre below the parabola", parabola.get(), missing.get()},
        {"a line crossing the parabola at a shallow angle", shallow.get(), parabola.get()},
        {"a wave crossing a line many times", wave.get(), level.get()},
        {"a wave above the line's plane", wave.get(), raised.get()},
        {"a wave cut to part of its knots", cut.get(), level.get()},
        {"a wave and its cut", wave.get(), cut.get()},
    };
    for (const Row& row : rows) {
        CCurvePair pair(row.first, row.second, 0);
        Hits got;
        ASSERT_EQ(pair.Intersect(got.first, got.second, 1e-9), GEO_OK) << row.name;
        // Both searches must use the same tolerance; otherwise a near miss could be a hit for one
        // and not for the other.
        ExpectSameHits(got, FromEverySeedPair(*row.first, *row.second, 1e-9), row.name);
    }
}
