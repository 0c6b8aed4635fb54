#pragma once
// Independent readers of PDF files for tests: poppler's pdfinfo and pdftotext.
#include <QList>
#include <QSizeF>
#include <QString>

struct PdfFileInfo {
    bool ok = false;          // pdfinfo read the file
    int pages = 0;
    QList<QSizeF> pageSizes;  // points, per page
    QString title;
    QString creator;
};

// What pdfinfo reports of the file, with the size of every page.
PdfFileInfo ReadPdfInfo(const QString& path);
// The file's text as pdftotext extracts it, character for character (a radical or compatibility
// form read in place of the character drawn is a fault, not a spelling).
QString ReadPdfText(const QString& path);

// A word of the file's text with its box, in points from the page's top-left corner.
struct PdfWord {
    int page = 0; // from 1
    QString text;
    double xMin = 0, yMin = 0, xMax = 0, yMax = 0;
};

// The words pdftotext finds, with their boxes.
QList<PdfWord> ReadPdfWords(const QString& path);
