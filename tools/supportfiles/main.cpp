// support-files PRINT-STYLES-FOLDER WATERMARK-FOLDER: writes the plot-style tables and the example
// watermark picture that the program installs in its support folders ("DWGFILETYPE/Print Styles"
// and "WaterMark"); the build runs it. The tables are ours:
// - monochrome.ctb: every colour plots black;
// - grayscale.ctb: every colour plots as its grey;
// - colour.ctb: every colour plots as it is;
// - named.stb: the named styles "Normal" (as the object is), "Black", "Grey", "Thin" (0.13 mm)
//   and "Thick" (0.50 mm).
// Exit status 1 when a file cannot be written, 2 for bad arguments.
#include "kit/plotstyle/PlotStyleFile.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QPainterPath>

#include <cmath>
#include <cstdio>

namespace {

// Colour words of a table: RGB black, and the object's own colour.
constexpr const char* kBlack = "-1040187392";       // 0xC2000000
constexpr const char* kObjectColour = "-1006632961"; // 0xC3FFFFFF
constexpr int kColourStyles = 255;
// Colour policies: 1 as the colour is (dithered), 2 its grey.
constexpr int kAsItIs = 1;
constexpr int kGrey = 2;

const QByteArray kLineweights = "custom_lineweight_table{\n 0=0.00\n 1=0.13\n 2=0.25\n 3=0.35\n 4=0.50\n 5=0.70\n}\n";

QByteArray Style(const QByteArray& key, const QByteArray& name, const char* colour, int policy, int lineweight)
{
    return " " + key + "{\n  name=\"" + name + "\n  color=" + colour + "\n  mode_color=" + colour
        + "\n  color_policy=" + QByteArray::number(policy) + "\n  screen=100\n  linetype=31\n"
          "  adaptive_linetype=TRUE\n  lineweight=" + QByteArray::number(lineweight)
        + "\n  end_style=4\n  join_style=5\n  fill_style=73\n }\n";
}

QByteArray ColourTable(const QByteArray& description, const char* colour, int policy)
{
    QByteArray text = "description=\"" + description + "\naci_table_available=TRUE\nplot_style{\n";
    for (int i = 0; i < kColourStyles; ++i)
        text += Style(QByteArray::number(i), "Color_" + QByteArray::number(i + 1), colour, policy, 0);
    return text + "}\n" + kLineweights;
}

QByteArray NamedTable()
{
    QByteArray text = "description=\"named plot styles\naci_table_available=FALSE\nplot_style{\n";
    text += Style("0", "Normal", kObjectColour, kAsItIs, 0);
    text += Style("1", "Black", kBlack, kAsItIs, 0);
    text += Style("2", "Grey", kObjectColour, kGrey, 0);
    text += Style("3", "Thin", kObjectColour, kAsItIs, 1);
    text += Style("4", "Thick", kObjectColour, kAsItIs, 4);
    return text + "}\n" + kLineweights;
}

bool Write(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) {
        std::fprintf(stderr, "support-files: cannot write %s\n", qPrintable(path));
        return false;
    }
    return true;
}

// A round red seal with a five-pointed star, on a transparent ground: a picture to stamp sheets
// with until the user chooses one of their own.
QImage SealPicture()
{
    constexpr int kSize = 400;
    QImage picture(kSize, kSize, QImage::Format_ARGB32);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor red(200, 30, 30, 200);
    const QPointF centre(kSize / 2.0, kSize / 2.0);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(red, 14));
    painter.drawEllipse(centre, 180, 180);
    painter.setPen(QPen(red, 4));
    painter.drawEllipse(centre, 150, 150);
    QPainterPath star;
    for (int i = 0; i < 10; ++i) {
        const double radius = (i % 2) ? 38.0 : 100.0;
        const double angle = -M_PI / 2 + i * M_PI / 5;
        const QPointF point(centre.x() + radius * std::cos(angle), centre.y() + radius * std::sin(angle));
        if (i == 0)
            star.moveTo(point);
        else
            star.lineTo(point);
    }
    star.closeSubpath();
    painter.setPen(Qt::NoPen);
    painter.setBrush(red);
    painter.drawPath(star);
    return picture;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: support-files PRINT-STYLES-FOLDER WATERMARK-FOLDER\n");
        return 2;
    }
    const QDir styles(QString::fromLocal8Bit(argv[1]));
    const QDir watermarks(QString::fromLocal8Bit(argv[2]));
    if (!QDir().mkpath(styles.path()) || !QDir().mkpath(watermarks.path())) {
        std::fprintf(stderr, "support-files: cannot make the folders\n");
        return 1;
    }
    const bool written =
        Write(styles.filePath(QStringLiteral("monochrome.ctb")),
              kit::PlotStyleFile::fileOf(ColourTable("every colour plots black", kBlack, kAsItIs), false))
        && Write(styles.filePath(QStringLiteral("grayscale.ctb")),
                 kit::PlotStyleFile::fileOf(ColourTable("every colour plots as its grey", kObjectColour, kGrey), false))
        && Write(styles.filePath(QStringLiteral("colour.ctb")),
                 kit::PlotStyleFile::fileOf(ColourTable("every colour plots as it is", kObjectColour, kAsItIs), false))
        && Write(styles.filePath(QStringLiteral("named.stb")), kit::PlotStyleFile::fileOf(NamedTable(), true))
        && SealPicture().save(watermarks.filePath(QStringLiteral("seal.png")), "PNG");
    return written ? 0 : 1;
}
