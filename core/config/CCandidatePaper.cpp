#include "core/config/CCandidatePaper.h"

CCandidatePaper::CCandidatePaper()
{
    for (auto& side : Margins)
        side[Portrait] = side[Landscape] = 10.0;
}

CCandidatePaper::CCandidatePaper(int sizeId, const QString& name, int width, int length, int canBeLandscape,
                                 const double* leftMargins, const double* rightMargins, const double* topMargins,
                                 const double* bottomMargins, const QString& printer, int mediaType, int available)
    : SizeId(sizeId), Name(name), Width(width), Length(length), CanBeLandscape(canBeLandscape), Printer(printer),
      MediaType(mediaType), Available(available)
{
    const double* margins[4] = {leftMargins, rightMargins, topMargins, bottomMargins};
    for (int side = 0; side < 4; ++side)
        for (int use = 0; use < 2; ++use)
            Margins[side][use] = margins[side] ? margins[side][use] : 10.0;
}

unsigned long CCandidatePaper::Compare(const CCandidatePaper& other) const
{
    if (SizeId != other.SizeId || Name != other.Name || Width != other.Width || Length != other.Length
        || CanBeLandscape != other.CanBeLandscape || Printer != other.Printer || MediaType != other.MediaType
        || Available != other.Available)
        return 2;
    for (int side = 0; side < 4; ++side) {
        if (AdditionalMargins[side] != other.AdditionalMargins[side])
            return 2;
        for (int use = 0; use < 2; ++use)
            if (Margins[side][use] != other.Margins[side][use])
                return 2;
    }
    return 0;
}

double CCandidatePaper::GetPrintableWidth(int landscape) const
{
    const int use = landscape ? Landscape : Portrait;
    return Width * 0.1 - (AdditionalMargins[Left] + Margins[Left][use]) - (AdditionalMargins[Right] + Margins[Right][use]);
}

double CCandidatePaper::GetPrintableLength(int landscape) const
{
    const int use = landscape ? Landscape : Portrait;
    return Length * 0.1 - (AdditionalMargins[Top] + Margins[Top][use])
        - (AdditionalMargins[Bottom] + Margins[Bottom][use]);
}

void CCandidatePaper::SetAdditionalMargin(double left, double right, double top, double bottom)
{
    AdditionalMargins[Left] = left;
    AdditionalMargins[Right] = right;
    AdditionalMargins[Top] = top;
    AdditionalMargins[Bottom] = bottom;
}

void CCandidatePaper::GetAdditionalMargin(double& left, double& right, double& top, double& bottom) const
{
    left = AdditionalMargins[Left];
    right = AdditionalMargins[Right];
    top = AdditionalMargins[Top];
    bottom = AdditionalMargins[Bottom];
}
