/*
 * Sets up Qt's own file dialog with a preview column and keeps it wide enough for what it lists. A
 * change of the current file reaches OnFileNameChange, which sets or clears m_pCurrentPreviewer
 * and asks for a repaint; the preview frame fetches that pointer through a callback when it
 * paints. Showing the dialog sets m_bFitting, and while it holds, changes in the proxy model queue
 * FitToTexts, until a resize by the user clears it. m_bResizing marks the resizes FitToTexts makes
 * itself.
 */
#include "app/shell/CAddFileDialog.h"

#include "app/shell/CQuorelDelvanDoc.h"
#include "core/model/CResourceString.h"
#include "dwg/CDWGFilePreview.h"

#include <QFileInfo>
#include <QFileSystemModel>
#include <QIdentityProxyModel>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QListView>
#include <QPainter>
#include <QScreen>
#include <QShowEvent>
#include <QSplitter>
#include <QTreeView>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// A pattern that matches its letters in either case: "*.dwg" gives "*.[dD][wW][gG]".
QString AnyCasePattern(const QString& pattern)
{
    QString result;
    for (const QChar c : pattern) {
        // Letters without case, such as Chinese characters, are copied unchanged, like digits,
        // dots and wildcards.
        if (c.isLetter() && c.toLower() != c.toUpper())
            result += u'[' + QString(c.toLower()) + QString(c.toUpper()) + u']';
        else
            result += c;
    }
    return result;
}

// The sunken frame where the current drawing's thumbnail is drawn.
class PreviewFrame : public QFrame {
public:
    using Source = std::function<CAbstractPreview*()>;

    PreviewFrame(Source source, QWidget* parent) : QFrame(parent), m_source(std::move(source))
    {
        setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
        setMinimumSize(180, 150);
        setAutoFillBackground(true);
        QPalette colours = palette();
        colours.setColor(QPalette::Window, Qt::white);
        setPalette(colours);
    }

protected:
    void paintEvent(QPaintEvent* event) override
    {
        QFrame::paintEvent(event);
        CAbstractPreview* preview = m_source();
        if (!preview)
            return;
        const QRect area = contentsRect().adjusted(1, 1, -1, -1);
        QPainter painter(this);
        painter.setClipRect(area);
        preview->DrawPreview(&painter, area.x(), area.y(), area.width(), area.height());
    }

private:
    Source m_source;
};

// Qt says file sizes partly translated and partly not ("0 字节" beside "2.5 KiB"); the dialog says
// them one way, as the desktop of the program's users does: whole kilobytes, rounded up.
class FileSizeColumn : public QIdentityProxyModel {
public:
    using QIdentityProxyModel::QIdentityProxyModel;

    QVariant data(const QModelIndex& index, int role) const override
    {
        constexpr int kSizeColumn = 1;
        const auto* files = qobject_cast<const QFileSystemModel*>(sourceModel());
        if (role != Qt::DisplayRole || index.column() != kSizeColumn || !files)
            return QIdentityProxyModel::data(index, role);
        const QModelIndex source = mapToSource(index);
        if (files->isDir(source))
            return QString();
        // Adding 1023 before the integer division rounds up: 0 bytes give 0, 1 byte gives 1, 1024
        // give 1 and 1025 give 2.
        const qint64 kilobytes = (files->size(source) + 1023) / 1024;
        return CResourceString(41207, QStringLiteral("%1 KB")).Text().arg(kilobytes);
    }
};

} // namespace

CAddFileDialog::CAddFileDialog(QWidget* parent, const QString& filter)
    : QFileDialog(parent), m_pPreview(std::make_unique<CDWGFilePreview>())
{
    // Comes first because Qt builds its widgets only for the non-native dialog; the proxy model,
    // the grid layout and the views looked up by name depend on them.
    setOption(QFileDialog::DontUseNativeDialog);
    setOption(QFileDialog::HideNameFilterDetails);
    setFileMode(QFileDialog::ExistingFiles);
    setAcceptMode(QFileDialog::AcceptOpen);
    setDefaultSuffix(QStringLiteral("dwg"));
    setNameFilters(NameFilters(filter));
    setSizeGripEnabled(true);
    setProxyModel(new FileSizeColumn(this));

    const CResourceString title(40881, QStringLiteral("预览"));
    m_pPreviewBox = new QGroupBox(title.Text(), this);
    auto* boxLayout = new QVBoxLayout(m_pPreviewBox);
    m_pPreviewArea = new PreviewFrame([this] { return m_pCurrentPreviewer; }, m_pPreviewBox);
    boxLayout->addWidget(m_pPreviewArea);
    // Qt's dialog lays its widgets out in a grid: the preview takes a column of its own.
    if (auto* grid = qobject_cast<QGridLayout*>(layout()))
        grid->addWidget(m_pPreviewBox, 0, grid->columnCount(), grid->rowCount(), 1);
    connect(this, &QFileDialog::currentChanged, this, &CAddFileDialog::OnFileNameChange);
    // Queued, so that the fit runs after the views have handled the model's change; FitToTexts
    // tests m_bFitting again, as the user may size the dialog in between.
    const auto fitLater = [this] {
        if (m_bFitting)
            QMetaObject::invokeMethod(this, &CAddFileDialog::FitToTexts, Qt::QueuedConnection);
    };
    connect(proxyModel(), &QAbstractItemModel::rowsInserted, this, fitLater);
    connect(proxyModel(), &QAbstractItemModel::layoutChanged, this, fitLater);
}

void CAddFileDialog::showEvent(QShowEvent* event)
{
    QFileDialog::showEvent(event);
    // A spontaneous show comes from the window system, as when a minimised window is restored, and
    // must not restart a fitting the user has ended.
    if (event->spontaneous())
        return;
    m_bFitting = true;
    // Once the dialog has taken the size it opens with.
    QMetaObject::invokeMethod(this, &CAddFileDialog::FitToTexts, Qt::QueuedConnection);
}

void CAddFileDialog::resizeEvent(QResizeEvent* event)
{
    QFileDialog::resizeEvent(event);
    // A size the user gives the dialog is kept.
    if (!m_bResizing && isVisible() && event->spontaneous())
        m_bFitting = false;
}

void CAddFileDialog::FitToTexts()
{
    if (!m_bFitting || !isVisible())
        return;
    m_bResizing = true;
    resize(size().expandedTo(sizeHint()));
    int wider = 0;
    if (auto* details = findChild<QTreeView*>(QStringLiteral("treeView"))) {
        QHeaderView* header = details->header();
        for (int col = 0; col < header->count(); ++col) {
            if (header->isSectionHidden(col))
                continue;
            // Called through the base class because QTreeView declares its own sizeHintForColumn
            // protected.
            const int needed = std::max(static_cast<QAbstractItemView*>(details)->sizeHintForColumn(col),
                                        header->sectionSizeHint(col));
            if (needed > header->sectionSize(col))
                header->resizeSection(col, needed);
        }
        // Columns of 500 in a viewport of 420 ask for 80 more; spare room counts as 0, so it
        // cannot cancel what the side bar needs.
        wider += std::max(0, header->length() - details->viewport()->width());
    }
    auto* splitter = findChild<QSplitter*>(QStringLiteral("splitter"));
    auto* sidebar = findChild<QListView*>(QStringLiteral("sidebar"));
    int sidebarWidth = 0;
    if (splitter && sidebar && splitter->count() == 2) {
        // The present width is the lower bound, so the difference added below is never negative: a
        // side bar of 120 whose texts need 150 adds 30.
        sidebarWidth = std::max(splitter->sizes()[0], static_cast<QAbstractItemView*>(sidebar)->sizeHintForColumn(0) + 2 * sidebar->frameWidth());
        wider += sidebarWidth - splitter->sizes()[0];
    }
    if (wider > 0) {
        const QScreen* shownOn = screen();
        const int room = shownOn ? shownOn->availableGeometry().width() : width() + wider;
        // A width of 800 wanting 300 more on a screen with room for 1000 becomes 1000; a dialog
        // already 1200 wide there stays at 1200.
        resize(std::min(width() + wider, std::max(room, width())), height());
        // The list takes what the side bar leaves.
        if (sidebarWidth > 0) {
            const int total = splitter->sizes()[0] + splitter->sizes()[1];
            splitter->setSizes({sidebarWidth, std::max(total - sidebarWidth, 0)});
        }
    }
    m_bResizing = false;
}

// Defined here because the unique_ptr needs the complete preview class to delete it, and the
// header only declares that class.
CAddFileDialog::~CAddFileDialog() = default;

QStringList CAddFileDialog::NameFilters(const QString& filter)
{
    QStringList filters;
    const QStringList parts = filter.split(u'|');
    // "Drawings|*.dwg;*.dxf||" splits into a label, its patterns and two empty parts; the first
    // pair gives "Drawings (*.[dD][wW][gG] *.[dD][xX][fF])" and the empty label at i = 2 ends the
    // loop.
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        if (parts[i].isEmpty())
            break;
        QStringList patterns;
        // "*.*" becomes "*" because as a wildcard it would miss names without a dot.
        for (const QString& pattern : parts[i + 1].split(u';', Qt::SkipEmptyParts))
            patterns << (pattern == QLatin1String("*.*") ? QStringLiteral("*") : AnyCasePattern(pattern));
        filters << parts[i] + QStringLiteral(" (") + patterns.join(u' ') + u')';
    }
    return filters;
}

void CAddFileDialog::SetStartPath(const QString& path)
{
    const QFileInfo start(path);
    if (start.isDir()) {
        setDirectory(path);
    } else {
        // The folder is set before the bare file name is selected in it; a path that does not
        // exist still opens its parent folder, with nothing selected.
        setDirectory(start.absolutePath());
        if (start.exists())
            selectFile(start.fileName());
    }
}

void CAddFileDialog::OnFileNameChange(const QString& path)
{
    m_pCurrentPreviewer = nullptr;
    m_strPreviewFile.clear();
    // The isFile test rules out folders whose names look like drawings; for these the preview
    // stays cleared.
    if (CQuorelDelvanDoc::IsDrawingFileName(path) && QFileInfo(path).isFile()) {
        m_strPreviewFile = path;
        if (m_pPreview) {
            m_pCurrentPreviewer = m_pPreview.get();
            m_pPreview->SetPreviewFile(path);
        }
    }
    m_pPreviewArea->update();
}
