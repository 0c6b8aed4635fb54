#pragma once
// Cuts each input list against its own crossings and against every list fed before it (and they
// against it), then writes every bounded piece as a shape of its own.
#include <memory>

#include "geometry/CFragment.h"

class CTrim : public CFragment {
public:
    CTrim(double tolerance, CStorage* storage);
    ~CTrim() override;

    // Starts a new input list when there is none; a path still open joins the current list.
    GeoStatus NewPathIn(int closed, int fillable, std::int64_t id) override;
    // Cuts the current list and the lists before it at their crossings and moves it to the end of
    // the shape array; there is no current list afterwards.
    GeoStatus Operate(std::int64_t id) override;
    GeoStatus NewPathOut(CBooleanPath* path) override;
    // Writes the pieces, the last list's last piece first; pieces running to infinity are dropped.
    // Without a visitor the lists stay for the caller (Pop).
    GeoStatus WrapUp() override;
    // The last list of the shape array, handed to the caller; null when there is none.
    CPathList* Pop();

private:
    std::unique_ptr<CPathList> m_pInput;
};
