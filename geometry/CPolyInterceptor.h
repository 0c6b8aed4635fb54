#pragma once
// Walks a polyline's vertices through the interceptor and hands each crossing to Record.
#include "geometry/CInterceptor.h"

class CPolyLine;

class CPolyInterceptor : public CInterceptor {
public:
    CPolyInterceptor(CLine* line, const CPolyLine* polyline, GeoStatus& status);
    CPolyInterceptor(const CPolyInterceptor&) = delete;
    CPolyInterceptor& operator=(const CPolyInterceptor&) = delete;
    virtual ~CPolyInterceptor();

    // One crossing: s on the line, share the weight of the earlier vertex. Nonzero stops the walk.
    virtual GeoStatus Record(double s, double share) = 0;
    // A vertex lying on the line at parameter s (no strict crossing is seen there). Nonzero stops
    // the walk; the default ignores it.
    virtual GeoStatus Touch(double s);

    // Every vertex in order, the last included; the first nonzero Record or Touch status.
    GeoStatus Walk();

protected:
    const CPolyLine* m_pPolyLine = nullptr;
};
