#include "geometry/COverlapDetector.h"

COverlapDetector::~COverlapDetector() = default;

GeoStatus COverlapDetector::NewShape()
{
    return GEO_NO_RESULT;
}
