#pragma once
// One sheet or roll that the output printer offers: its size, its unprintable margins in portrait
// and in landscape use, the user's additional margins, and whether it may be chosen.
#include <QString>

class CCandidatePaper {
public:
    enum Side { Left = 0, Right = 1, Top = 2, Bottom = 3 };
    enum Use { Portrait = 0, Landscape = 1 };

    CCandidatePaper();
    // Each margin argument points at two values, portrait and landscape; the additional margins
    // start at 0.
    CCandidatePaper(int sizeId, const QString& name, int width, int length, int canBeLandscape,
                    const double* leftMargins, const double* rightMargins, const double* topMargins,
                    const double* bottomMargins, const QString& printer, int mediaType, int available);

    // 0 when every member is equal (texts case-sensitively, doubles exactly); else 2.
    unsigned long Compare(const CCandidatePaper& other) const;

    // The printable width and length in millimetres: the size less both margins of the use and
    // the additional margins.
    double GetPrintableWidth(int landscape) const;
    double GetPrintableLength(int landscape) const;

    void SetAdditionalMargin(double left, double right, double top, double bottom);
    void GetAdditionalMargin(double& left, double& right, double& top, double& bottom) const;

    int SizeId = 256;                          // paper-size code; 256 user-defined
    QString Name = QStringLiteral("Customized Paper");
    int Width = 2100;                          // 0.1 mm
    int Length = 2970;                         // 0.1 mm
    int CanBeLandscape = 1;
    double Margins[4][2];                      // mm, by Side and Use
    double AdditionalMargins[4] = {0, 0, 0, 0}; // mm, by Side
    QString Printer;
    int MediaType = 1;                         // 0 roll, else cut sheets
    int Available = 1;
};
