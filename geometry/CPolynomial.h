#pragma once
// A polynomial (coefficient i multiplies x^i) with closed-form real roots up to degree 4.
#include <memory>

#include "geometry/CRealArray.h"

class CPolynomial {
public:
    CPolynomial() = default;
    // degree + 1 zero coefficients; degree -1 is the empty polynomial.
    explicit CPolynomial(int degree);
    CPolynomial(double c0, double c1, double c2);
    CPolynomial(double c0, double c1, double c2, double c3, double c4);
    CPolynomial(const CPolynomial& other);
    virtual ~CPolynomial();

    // Horner's scheme; 0 for the empty polynomial.
    virtual double Value(double x) const;
    virtual void SetDegree(int n);
    virtual int Degree() const { return m_nCount - 1; }
    // New polynomial owned by the caller.
    virtual CPolynomial* Derivative() const;
    // Real roots of degree 2 to 4 into list (emptied first); leading coefficients within 1e-6 of 0
    // are dropped from this polynomial first. True when a root was listed.
    virtual bool Roots(CRealArray& list);
    // Real roots in [a, b] by isolation between the derivative's roots, appended to list.
    virtual bool RootsIn(CRealArray& list, double a, double b) const;
    virtual bool operator==(const CPolynomial& other) const;
    virtual bool operator!=(const CPolynomial& other) const { return !(*this == other); }
    virtual CPolynomial& operator=(const CPolynomial& other);
    virtual void Scale(double s);
    virtual void Multiply(const CPolynomial& q);

    double Coefficient(int i) const { return m_pCoefficients[i]; }
    double& Coefficient(int i) { return m_pCoefficients[i]; }

private:
    // Appends the root of one sign change search on [p, q], if any.
    bool SearchRoot(CRealArray& list, double p, double q) const;

    std::unique_ptr<double[]> m_pCoefficients;
    int m_nCount = 0;
};
