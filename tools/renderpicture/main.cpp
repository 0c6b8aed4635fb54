// render FILE OUT.png [--layout NAME] [--size WxH]: a picture of one layout of a drawing, drawn by
// the drawing kit's display and fitted to what the layout shows.
#include "kit/render/DrawingContext.h"
#include "kit/render/LayoutPicture.h"

#include <QGuiApplication>
#include <QStringList>

#include <cstdio>

namespace {

// Gives the exit status for bad arguments, 2, so that main can end with "return Usage()"; a
// drawing, layout or output that fails gives 1.
int Usage()
{
    std::fputs("usage: render FILE OUT.png [--layout NAME] [--size WxH]\n", stderr);
    return 2;
}

} // namespace

int main(int argc, char** argv)
{
    // Must come before the QGuiApplication is made, which picks its platform plugin then; a
    // platform already named in the environment is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    QString layoutName = QStringLiteral("Model");
    QSize size(800, 600);
    QStringList files;
    for (qsizetype i = 0; i < args.size(); ++i) {
        // An option that comes last, without its value, fails the i + 1 test here and ends in the
        // "--" branch below as a usage error.
        if (args[i] == QLatin1String("--layout") && i + 1 < args.size()) {
            layoutName = args[++i];
        } else if (args[i] == QLatin1String("--size") && i + 1 < args.size()) {
            const QStringList wh = args[++i].split(QLatin1Char('x'));
            // toInt gives 0 for text that is no number and h stays 0 unless there are exactly two
            // parts, so "800", "800x" and "1x2x3" are all refused by the range test, while
            // "800x600" gives 800 and 600.
            const int w = wh.value(0).toInt(), h = wh.size() == 2 ? wh[1].toInt() : 0;
            if (w <= 0 || h <= 0 || w > 20000 || h > 20000)
                return Usage();
            size = QSize(w, h);
        } else if (args[i].startsWith(QLatin1String("--"))) {
            return Usage();
        } else {
            files << args[i];
        }
    }
    if (files.size() != 2)
        return Usage();

    kit::Error error;
    std::shared_ptr<kit::Database> db = kit::LayoutPicture::readDrawing(files[0], &error);
    if (!db) {
        std::fprintf(stderr, "render: %s: %s\n", qPrintable(files[0]), qPrintable(error.description));
        return 1;
    }
    const kit::Layout* layout = kit::LayoutPicture::findLayout(*db, layoutName);
    if (!layout) {
        // The message lists the layouts the drawing does have, so that the caller can correct the
        // name.
        QStringList names;
        for (const kit::Layout* l : db->layouts())
            names << l->layoutName;
        std::fprintf(stderr, "render: no layout \"%s\" (layouts: %s)\n", qPrintable(layoutName),
                     qPrintable(names.join(QStringLiteral(", "))));
        return 1;
    }
    kit::DrawingContext context(db);
    const QImage image = kit::LayoutPicture::render(context, *layout, size);
    if (!image.save(files[1], "PNG")) {
        std::fprintf(stderr, "render: cannot write %s\n", qPrintable(files[1]));
        return 1;
    }
    return 0;
}
