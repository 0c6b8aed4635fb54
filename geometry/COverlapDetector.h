#pragma once
// The output visitor of the proximity test: the first shape that the intersection of two regions
// produces stops the engine (14), which tells overlapping regions from touching ones.
#include "geometry/CStorage.h"

class COverlapDetector : public CStorage {
public:
    COverlapDetector() = default;
    ~COverlapDetector() override;

    GeoStatus NewShape() override;
};
