#include "geometry/testing/RandomCubics.h"

#include <algorithm>
#include <cstdio>
#include <random>

#include "geometry/CControlPoints.h"
#include "geometry/CCurvePair.h"
#include "geometry/CKnots.h"
#include "geometry/CRealArray.h"

namespace geotesting {

std::vector<std::unique_ptr<CNURBS>> RandomCubics(int count)
{
    std::mt19937 random(44);
    std::uniform_real_distribution<double> coordinate(0.0, 100.0);
    std::vector<std::unique_ptr<CNURBS>> made;
    for (int c = 0; c < count; ++c) {
        const int n = 4 + static_cast<int>(random() % 5);
        GeoStatus status = GEO_OK;
        auto* knots = new CKnots(3, n, status);
        for (int i = 0; i < n; ++i)
            knots->Set(i, std::max(0, i - 3));
        knots->Set(n, n - 3);
        auto* points = new CControlPoints();
        for (int i = 0; i < n; ++i)
            points->Add(C3Point(coordinate(random), coordinate(random), 0.0));
        made.push_back(std::make_unique<CNURBS>(knots, points, nullptr, status));
    }
    return made;
}

std::string IntersectionLine(CCurve* first, CCurve* second)
{
    CRealArray onFirst, onSecond;
    const GeoStatus status = Intersect(first, second, onFirst, onSecond, 1e-9, 0);
    std::string line = std::to_string(status) + " " + std::to_string(onFirst.Size());
    char number[40];
    for (const CRealArray* list : {&onFirst, &onSecond}) {
        line += " |";
        for (int i = 0; i < list->Size(); ++i) {
            std::snprintf(number, sizeof number, " %a", (*list)[i]);
            line += number;
        }
    }
    return line;
}

} // namespace geotesting
