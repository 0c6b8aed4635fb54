#include "core/config/CPredefineDrawingForm.h"

CPredefineDrawingForm::CPredefineDrawingForm(const CPredefineDrawingForm& other)
    : CQuorelObject(), Name(other.Name), Width(other.Width), Length(other.Length),
      StaplingMargin(other.StaplingMargin), Unit(other.Unit)
{
}

CPredefineDrawingForm& CPredefineDrawingForm::operator=(const CPredefineDrawingForm& other)
{
    Name = other.Name;
    Width = other.Width;
    Length = other.Length;
    StaplingMargin = other.StaplingMargin;
    Unit = other.Unit;
    return *this;
}

unsigned long CPredefineDrawingForm::Compare(const CPredefineDrawingForm& other) const
{
    return Name == other.Name && Width == other.Width && Length == other.Length
            && StaplingMargin == other.StaplingMargin && Unit == other.Unit
        ? 0
        : 1;
}
