#include "app/shell/PrinterChoice.h"

#include "app/shell/CommandIds.h"
#include "app/shell/CommandTexts.h"

#include "app/shell/PrinterSystem.h"
#include "core/model/CResourceString.h"

#include <QDir>

namespace printer_choice {

namespace {

// One message per case: whether the settings name a printer, whether the output is plot files and
// whether another printer takes its place. "%1" is the printer's name.
struct MissingPrinterMessage {
    bool named;
    bool plotFiles;
    bool fallback;
    int id;
    const char16_t* text;
};
constexpr MissingPrinterMessage kMessages[] = {
    {true, false, true, 40063, u"没有安装名为 %1 的打印机,将使用系统默认打印机代替该打印机！"},
    {true, true, true, 40063, u"没有安装名为 %1 的打印机,将使用系统默认打印机代替该打印机！"},
    {true, false, false, 41202, u"没有安装名为 %1 的打印机，也没有安装其他打印机，无法打印。"},
    {true, true, false, 41203, u"没有安装名为 %1 的打印机，也没有安装其他打印机：PLT文件按每张图纸自己的纸张输出。"},
    {false, false, false, 41204, u"没有安装打印机，无法打印。可在“图纸打印/PLT”设置中选择“生成PLT文件”。"},
    {false, true, false, 41205, u"没有安装打印机：PLT文件按每张图纸自己的纸张输出。"},
};

} // namespace

QString FallbackPrinter()
{
    const PrinterSystem& printers = PrinterSystem::Current();
    const QString preferred = printers.DefaultPrinterName();
    if (!preferred.isEmpty())
        return preferred;
    const QStringList installed = printers.PrinterNames();
    return installed.isEmpty() ? QString() : installed.front();
}

QString MissingPrinterText(const QString& printer, bool plotFiles)
{
    const bool named = !printer.isEmpty();
    const bool fallback = !FallbackPrinter().isEmpty();
    if (!named && fallback)
        return QString();   // nothing named, and a printer to take: nothing to tell
    for (const MissingPrinterMessage& message : kMessages) {
        if (message.named != named || message.plotFiles != plotFiles || message.fallback != (fallback && named))
            continue;
        QString text = CResourceString(message.id, QString::fromUtf16(message.text)).Text();
        // The printer program's own table writes the name as "%s".
        text.replace(QLatin1String("%s"), QLatin1String("%1"));
        return text.contains(QLatin1String("%1")) ? text.arg(printer) : text;
    }
    return QString();
}

QString PlotFileWrittenText(const QString& path)
{
    const CResourceString written(41206, QStringLiteral("已输出PLT文件：%1"));
    return written.Text().arg(QDir::toNativeSeparators(path));
}

QString NothingCheckedText(bool pdf)
{
    const CResourceString text(41542, QStringLiteral("没有要输出的图纸：请在“产品结构树”中勾选图纸（勾选装配体时其零件一并勾选），"
                                                      "再点“%1”"));
    return text.Text().arg(CommandTexts::PlainText(CommandTexts::MenuText(pdf ? ID_BATCH_PDF : ID_BATCH_PLT)));
}

} // namespace printer_choice
