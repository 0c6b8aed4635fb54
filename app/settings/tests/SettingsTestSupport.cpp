/*
 * Checks rendered widgets, clicks through the settings dialog's tabs and builds zip archives by
 * hand for the settings tests. A grabbed widget is shown, sized and painted first; then its
 * visible controls are located in the picture and tested for colour before the picture is saved.
 * The archive writer gathers local entries and central directory records in two buffers and joins
 * them only at the end, because the directory must hold offsets into the first buffer. Failures
 * are reported through gtest expectations rather than through return values.
 */
#include "app/settings/tests/SettingsTestSupport.h"

#include "app/settings/CAllsetTabCtrl.h"
#include "app/settings/CBomAllSettingDlg.h"
#include "platform/testing/TestSupport.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QImage>
#include <QLineEdit>
#include <QSet>
#include <QTabBar>
#include <QTest>

#include <zlib.h>

namespace settingstest {

namespace {

// Low byte first, the order zip uses for its numbers: 0x0800 becomes the bytes 00 08. Bits above
// the sixteenth are dropped silently.
void Put16(QByteArray& out, unsigned value)
{
    out.append(static_cast<char>(value & 0xff));
    out.append(static_cast<char>((value >> 8) & 0xff));
}

void Put32(QByteArray& out, quint32 value)
{
    Put16(out, value & 0xffff);
    Put16(out, value >> 16);
}

} // namespace

QStringList ItemTexts(const QComboBox& box)
{
    QStringList items;
    for (int i = 0; i < box.count(); ++i)
        items << box.itemText(i);
    return items;
}

QString GrabFolder()
{
    const QByteArray folder = qgetenv("QD_GRAB_DIR");
    // An unset variable and one set to nothing both read as empty, so both fall back to the home
    // folder.
    return folder.isEmpty() ? platform::testing::TestHomeDir() : QString::fromLocal8Bit(folder);
}

namespace {

// A control that always shows something: a button, a combo box, a list or table, a spin box, an
// edit field that holds a text (an empty one may be a blank face).
bool IsControl(const QWidget& widget)
{
    // An edit field is decided here and never reaches the casts below. The one inside a spin box
    // is left out because the spin box itself counts as the control.
    if (const auto* edit = qobject_cast<const QLineEdit*>(&widget))
        return !edit->text().isEmpty() && !qobject_cast<const QAbstractSpinBox*>(edit->parentWidget());
    return qobject_cast<const QAbstractButton*>(&widget) || qobject_cast<const QComboBox*>(&widget)
        || qobject_cast<const QAbstractItemView*>(&widget) || qobject_cast<const QAbstractSpinBox*>(&widget);
}

// More than one colour inside the rectangle of the picture.
bool IsDrawn(const QImage& picture, const QRect& area)
{
    // The area must lie within the picture. An empty one runs no loop and counts as not drawn.
    const QRgb first = picture.pixel(area.topLeft());
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (picture.pixel(x, y) != first)
                return true;
    return false;
}

} // namespace

QImage GrabPicture(QWidget& widget, const QString& name, QSize size)
{
    widget.show();
    widget.resize(size.isValid() ? size : widget.sizeHint().expandedTo(widget.minimumSizeHint()));
    // Lets pending layout and paint events run, so that the child positions read below match the
    // picture.
    QApplication::processEvents();
    const QImage picture = widget.grab().toImage();
    EXPECT_FALSE(picture.isNull()) << name.toStdString();
    // EXPECT does not stop the function, and ASSERT cannot be used where a value is returned,
    // hence this explicit exit before pixels are read.
    if (picture.isNull())
        return picture;
    const qreal ratio = picture.devicePixelRatio();
    const QRect whole = picture.rect();
    int controls = 0;
    for (const QWidget* child : widget.findChildren<const QWidget*>()) {
        // Visibility is asked relative to the grabbed widget, so controls on pages that are not
        // current are passed over.
        if (!child->isVisibleTo(&widget) || !IsControl(*child))
            continue;
        ++controls;
        const QRect place(child->mapTo(&widget, QPoint(0, 0)), child->size());
        // Child positions are in logical units, the picture in device pixels. At ratio 2, a 100 x
        // 20 button at (10, 5) covers 200 x 40 pixels at (20, 10).
        const QRect pixels(place.topLeft() * ratio, place.size() * ratio);
        EXPECT_TRUE(whole.contains(pixels)) << name.toStdString() << ": " << child->metaObject()->className()
                                            << " " << child->objectName().toStdString() << " lies outside";
        // Clipping keeps the pixel reads inside the picture even when the check above has failed.
        EXPECT_TRUE(IsDrawn(picture, pixels & whole)) << name.toStdString() << ": "
                                                       << child->metaObject()->className() << " "
                                                       << child->objectName().toStdString() << " is not drawn";
    }
    // Without this, a widget with no visible controls would pass the loop unchecked.
    EXPECT_GT(controls, 0) << name.toStdString() << " shows no control";
    // A picture of a dialog is more than a frame of a few flat colours.
    QSet<QRgb> colours;
    for (int y = 0; y < picture.height(); y += 3)
        for (int x = 0; x < picture.width(); x += 3)
            colours.insert(picture.pixel(x, y));
    EXPECT_GT(colours.size(), 3) << name.toStdString();
    EXPECT_TRUE(picture.save(QDir(GrabFolder()).filePath(name + ".png"))) << name.toStdString();
    return picture;
}

void ClickTab(CBomAllSettingDlg& dialog, int index)
{
    QTabBar* bar = dialog.TabCtrl()->tabBar();
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(index).center());
    // A failed ASSERT leaves only this function; the calling test goes on.
    ASSERT_EQ(dialog.TabCtrl()->currentIndex(), index);
}

void WriteRawZip(const QString& path, const std::vector<RawEntry>& entries)
{
    QByteArray local;
    QByteArray central;
    for (const RawEntry& entry : entries) {
        const quint32 crc = static_cast<quint32>(
            crc32(0L, reinterpret_cast<const Bytef*>(entry.contents.constData()), static_cast<uInt>(entry.contents.size())));
        // Taken before the entry is appended, so it is where its local header starts. A first
        // entry with a 5-byte name and 3 bytes of contents takes 30 + 5 + 3 bytes, which puts the
        // second at 38.
        const quint32 offset = static_cast<quint32>(local.size());
        // The run of fields that local and central headers share in the same order. The size is
        // written twice, as compressed and uncompressed size, which are equal for stored data.
        const auto common = [&](QByteArray& out) {
            Put16(out, 20);        // version needed
            Put16(out, 0x0800);    // UTF-8 names
            Put16(out, 0);         // stored
            Put16(out, 0);         // time
            Put16(out, 0x21);      // date: 1 January 1980
            Put32(out, crc);
            Put32(out, static_cast<quint32>(entry.contents.size()));
            Put32(out, static_cast<quint32>(entry.contents.size()));
            Put16(out, static_cast<unsigned>(entry.name.size()));
            Put16(out, 0);         // extra field
        };
        Put32(local, 0x04034b50);
        common(local);
        local += entry.name;
        local += entry.contents;

        Put32(central, 0x02014b50);
        Put16(central, (3u << 8) | 20u); // made on Unix
        common(central);
        Put16(central, 0);  // comment
        Put16(central, 0);  // disk
        Put16(central, 0);  // internal attributes
        const bool folder = entry.name.endsWith('/');
        // The upper half holds the Unix file mode, which readers honour because the record above
        // names Unix as its maker. The link flag wins over a trailing slash; a link's contents are
        // its target path.
        Put32(central, static_cast<quint32>(entry.symLink ? 0120777 : folder ? 040755 : 0100644) << 16);
        Put32(central, offset);
        central += entry.name;
    }
    // The local entries must come first: the recorded offsets, and the directory offset written
    // below as the size of that buffer, count from the start of the archive.
    QByteArray archive = local + central;
    Put32(archive, 0x06054b50);
    Put16(archive, 0);
    Put16(archive, 0);
    // Entries on this disk, then entries in total. Both are 16-bit, so the list must stay below
    // 65536 entries.
    Put16(archive, static_cast<unsigned>(entries.size()));
    Put16(archive, static_cast<unsigned>(entries.size()));
    Put32(archive, static_cast<quint32>(central.size()));
    Put32(archive, static_cast<quint32>(local.size()));
    Put16(archive, 0);
    ASSERT_TRUE(WriteAll(path, archive));
}

} // namespace settingstest
