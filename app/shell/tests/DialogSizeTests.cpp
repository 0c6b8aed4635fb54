// Dialogs open at their size hint or larger and cut none of their own texts: the about box shows
// its whole title as the desktop adds the program's name to it, the add-drawings dialog its
// files' names, sizes, kinds and dates and its side bar's places.
#include "app/shell/CAboutDlg.h"
#include "app/shell/CAddFileDialog.h"
#include "app/shell/WindowTitleWidth.h"
#include "app/shell/tests/FrameTestSupport.h"
#include "core/model/CResourceString.h"

#include <QFile>
#include <QFontMetrics>
#include <QHeaderView>
#include <QLabel>
#include <QScreen>
#include <QListView>
#include <QSplitter>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeView>

#include <gtest/gtest.h>

using frametest::RunUntil;

TEST(DialogSize, TheAboutBoxShowsItsWholeTitleAndTexts)
{
    // The desktop shows the program's name after the title: "关于 VantorBOM — QuorelDelvan".
    const QString program = QGuiApplication::applicationDisplayName();
    QGuiApplication::setApplicationDisplayName(QStringLiteral("QuorelDelvan"));
    CAboutDlg dialog;
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    QFont bold = dialog.font();
    bold.setBold(true);
    const int title = QFontMetrics(bold).horizontalAdvance(dialog.windowTitle() + QStringLiteral(" \u2014 QuorelDelvan"));
    EXPECT_GE(dialog.width(), WindowTitleWidth(dialog));
    EXPECT_GT(WindowTitleWidth(dialog), title) << "room for the title bar's icon and buttons";
    EXPECT_GE(dialog.width(), dialog.sizeHint().width());
    for (const QLabel* label : dialog.findChildren<QLabel*>()) {
        if (!label->text().isEmpty()) {
            EXPECT_GE(label->width(), label->sizeHint().width()) << label->text().toStdString();
        }
    }
    QGuiApplication::setApplicationDisplayName(program);
}

TEST(DialogSize, TheAddDrawingsDialogShowsItsFilesWhole)
{
    QTemporaryDir folder;
    for (const char* name : {"减速器输入轴装配图-第二版-修订A.dwg", "pump-body.dxf", "very-long-name-of-a-gearbox-housing-drawing.dxf"}) {
        QFile file(folder.filePath(QString::fromUtf8(name)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QByteArray(80 * 1024, 'x'));
    }
    const CResourceString filter(195, QStringLiteral("图纸文件(*.dwg;*.dxf;)|*.dwg;*.dxf|所有文件 (*.*)|*.*||"));
    CAddFileDialog dialog(nullptr, filter.Text());
    dialog.SetStartPath(folder.path());
    dialog.setViewMode(QFileDialog::Detail);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    auto* details = dialog.findChild<QTreeView*>(QStringLiteral("treeView"));
    ASSERT_TRUE(details);
    // The folder is listed by a thread of the dialog's; the dialog fits itself once it is.
    ASSERT_TRUE(RunUntil([&] { return details->model()->rowCount(details->rootIndex()) == 3; }, 10000));
    QCoreApplication::processEvents();

    const QSize hint = dialog.sizeHint();
    EXPECT_GE(dialog.width(), hint.width());
    EXPECT_GE(dialog.height(), hint.height());
    QHeaderView* header = details->header();
    for (int col = 0; col < header->count(); ++col) {
        if (header->isSectionHidden(col))
            continue;
        EXPECT_GE(header->sectionSize(col), static_cast<QAbstractItemView*>(details)->sizeHintForColumn(col))
            << "column " << col;
        EXPECT_GE(header->sectionSize(col), header->sectionSizeHint(col)) << "column " << col;
    }
    // Every column in sight, unless the dialog is already as wide as the screen.
    const int screenWidth = dialog.screen()->availableGeometry().width();
    if (dialog.width() < screenWidth)
        EXPECT_LE(header->length(), details->viewport()->width());
    else
        EXPECT_GT(header->length(), details->viewport()->width()) << "widened no further than needed";
    auto* sidebar = dialog.findChild<QListView*>(QStringLiteral("sidebar"));
    ASSERT_TRUE(sidebar);
    EXPECT_GE(sidebar->viewport()->width(), static_cast<QAbstractItemView*>(sidebar)->sizeHintForColumn(0));
    frametest::SaveScreenshot(dialog, QStringLiteral("add-drawings-dialog.png"));
}
