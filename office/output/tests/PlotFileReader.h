#pragma once
// Reads back the HP-GL/2 that HpglPaintDevice writes (absolute PU/PD pairs, PM polygons), so
// tests can check the geometry of a plot without a plotter.
#include <QByteArray>
#include <QList>
#include <QMap>
#include <QPolygon>
#include <QString>
#include <vector>

struct PlotStroke {
    int pen = 0;
    QPolygon points; // plotter units, y upwards
};

struct PlotFill {
    int pen = 0;
    int rule = 0;            // FP argument: 0 even-odd, 1 non-zero
    QByteArray fillType;     // the FT in force
    std::vector<QPolygon> contours;
};

struct PlotPen {
    int red = 0, green = 0, blue = 0;
    double widthMm = -1;
};

struct PlotFile {
    QList<QByteArray> commands; // every command as written, without ';'
    int paperLength = 0;        // PS
    int paperWidth = 0;
    bool rotated = false;       // RO90
    int pages = 1;              // PG between pages; the final PG ends the last one
    QMap<int, PlotPen> pens;
    std::vector<PlotStroke> strokes;
    std::vector<PlotFill> fills;

    int CountOf(const QByteArray& name) const;
};

PlotFile ReadPlotFile(const QString& path);
