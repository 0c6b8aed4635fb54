#pragma once
// The faces of everything fed to it, as the fragment finds them; only the face under the pick
// point is written.
#include "geometry/CFragment.h"

class CDrawRegion : public CFragment {
public:
    CDrawRegion();
    // The pick point is not owned and may be null (then nothing is written).
    CDrawRegion(double tolerance, CStorage* storage, C3Point* pick);
    ~CDrawRegion() override;

    // Writes the first shape that holds the pick point; 0 and nothing written without one.
    GeoStatus ProduceResults() override;

private:
    C3Point* m_pPick = nullptr;
};
