#include "geometry/CStorage.h"

CStorage::~CStorage() = default;

GeoStatus CStorage::InitiateCurve(const CCurve*) { return GEO_NOT_AVAILABLE; }
GeoStatus CStorage::InitiateNURBS(const CNURBS*) { return GEO_NOT_AVAILABLE; }
GeoStatus CStorage::AcceptLine(const CLine*) { return GEO_NOT_AVAILABLE; }
GeoStatus CStorage::AcceptUnboundedLine(const CLine*) { return GEO_NOT_AVAILABLE; }
GeoStatus CStorage::AcceptEllipArc(const CEllipArc*) { return GEO_NOT_AVAILABLE; }
GeoStatus CStorage::AcceptEllipse(const CEllipArc*) { return GEO_NOT_AVAILABLE; }
GeoStatus CStorage::AcceptNURBS(const CNURBS*) { return GEO_NOT_AVAILABLE; }
GeoStatus CStorage::AcceptPolyLine(const CPolyLine*) { return GEO_NOT_AVAILABLE; }
GeoStatus CStorage::AcceptGap(const CGap*) { return GEO_NOT_AVAILABLE; }
GeoStatus CStorage::NewShape() { return GEO_NOT_AVAILABLE; }
GeoStatus CStorage::NewPath(int) { return GEO_NOT_AVAILABLE; }
GeoStatus CStorage::AcceptCurve(CCurve*, std::int64_t) { return GEO_NOT_AVAILABLE; }
GeoStatus CStorage::WrapUpPath() { return GEO_NOT_AVAILABLE; }
GeoStatus CStorage::WrapUpShape(std::int64_t, int, int) { return GEO_NOT_AVAILABLE; }
