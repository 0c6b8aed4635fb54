#pragma once
// The curve that a wrapper curve (transformed, mapped, offset) is built over.
//
// Ownership: a wrapper made by its constructor borrows the curve, and the caller keeps that curve
// alive for as long as the wrapper is used (a path wraps its curves this way for the length of one
// call). A wrapper that a curve operation hands out (TransformCopy, ArcLengthCopy, Offset) owns a
// private copy instead (OwnCopy), so it stays valid whatever becomes of the curve it was made from.
// Copying a reference copies what it owns: two wrappers never share an owned curve.
#include <memory>

#include "geometry/GeoDefs.h"

class CCurve;

class BaseCurveRef {
public:
    BaseCurveRef() = default;
    explicit BaseCurveRef(const CCurve* borrowed) : m_pCurve(borrowed) {}
    // An owned curve is cloned; when the clone fails the copy holds no curve.
    BaseCurveRef(const BaseCurveRef& other);
    BaseCurveRef& operator=(const BaseCurveRef& other);
    BaseCurveRef(BaseCurveRef&&) noexcept = default;
    BaseCurveRef& operator=(BaseCurveRef&&) noexcept = default;
    ~BaseCurveRef();

    const CCurve* Get() const { return m_pCurve; }
    bool Owned() const { return m_pOwned != nullptr; }
    // Replaces a borrowed curve by an owned clone of it: 0, 2 when the clone fails (the reference
    // then still borrows), 2100 without a curve.
    GeoStatus OwnCopy();

private:
    const CCurve* m_pCurve = nullptr;
    std::unique_ptr<CCurve> m_pOwned;
};
