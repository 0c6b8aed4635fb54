/*
 * Answers a command's menu text, shortcut, tip and status prompt from one table of built-in
 * wordings. The public calls look the id up through Find, pass the built-in wording to a
 * CResourceString along with the string id, and cut the part they need out of the text it gives.
 * An id without a row, or with null in the needed column, gives an empty text before a string
 * resource is consulted, so a command needs a row here to show a text. Nothing is kept between
 * calls apart from one compiled pattern.
 */
#include "app/shell/CommandTexts.h"

#include "app/shell/CommandIds.h"
#include "core/model/CResourceString.h"

#include <QRegularExpression>

namespace {

// The built-in texts: menu text (string kMenuTextBase + id) and prompt (string id).
struct CommandText {
    int id;
    const char* menu;     // null: the command has no menu text
    const char* prompt;   // null: the command has no prompt string
};

constexpr CommandText kCommandTexts[] = {
    {ID_FILE_NEW, "新建(&N)\tCtrl+N", nullptr},
    {ID_FILE_OPEN, "打开(&O)", nullptr},
    {ID_FILE_CLOSE, "关闭(&C)", nullptr},
    {ID_FILE_SAVE, "保存(&S)", nullptr},
    {ID_FILE_SAVE_AS, "另存为(&A)...", nullptr},
    {ID_PROJECT_PACKAGING, "项目打包(&B)", nullptr},
    {ID_APP_EXIT, "退出(&X)", nullptr},
    {ID_ADD_DRAWINGS, "添加图纸(&A)\tCtrl+A", nullptr},
    {ID_FIND, "查找(&F)\tCtrl+F", nullptr},
    {ID_SIGN_DRAWINGS, "图纸签名(&G)", nullptr},
    {ID_REPORT_OUTPUT, "报表输出(&R)", nullptr},
    {ID_BATCH_PDF, "批量输出PDF(&D)", nullptr},
    {ID_BATCH_PLT, "批量打印/输出PLT(&B)", nullptr},
    {ID_SETTINGS, "设置(&C)", nullptr},
    {ID_APP_ABOUT, "关于 VantorBOM(&A)...", nullptr},
    {ID_HELP_CONTENTS, "VantorBOM 帮助(&H)\tF1", nullptr},
    {ID_FILE_PRINT, "输出(&P)", nullptr},
    {ID_FILE_PRINT_PREVIEW, "预览(&O)", nullptr},
    {ID_CLOSE_PRINT_MODE, "关闭(&C)", nullptr},
    {ID_REMOVE_DRAWING, "移除(&R)", nullptr},
    {ID_ALIGN_MENU, nullptr, "对齐方式"},
    {ID_SHOW_ALL_PROPERTIES, nullptr, "在图纸上显示全部属性\n显示属性"},
    {ID_SHOW_DRAWING_LIST, nullptr, "显示图纸列表窗口\n图纸列表"},
    {ID_ZOOM, nullptr, "缩放比例\n缩放"},
    {ID_ALIGN_CENTER, "正中对齐", nullptr},
    {ID_ALIGN_TOP_LEFT, "左上对齐", nullptr},
    {ID_ALIGN_BOTTOM_LEFT, "左下对齐", nullptr},
    {ID_ALIGN_TOP_RIGHT, "右上对齐", nullptr},
    {ID_ALIGN_BOTTOM_RIGHT, "右下对齐", nullptr},
    {ID_VIEW_OUTPUT, nullptr, "显示任务信息输出窗口\n任务信息输出"},
    {ID_VIEW_BROWSER, nullptr, "显示图纸浏览窗口\n图纸浏览"},
    {ID_SIGN_DRAWING, nullptr, "根据用户的权限，将用户的签名图片，签署在图纸指定的位置，同时填写签字日期\n图纸签名"},
    {ID_PLT_PDF_SETTINGS, nullptr, "PLT/PDF输出设置"},
    {ID_WATERMARK_SETTINGS, nullptr, "设置水印效果"},
    {ID_SHOW_PRINT_OPTIONS, nullptr, "打印时是否弹出对话框，设置页面范围及份数\n允许设置打印页面范围及份数"},
    {ID_FORM_LIST_SETTINGS, nullptr, "图纸幅面列表编辑"},
    {ID_SCALE_LIST_SETTINGS, nullptr, "图纸比例列表编辑"},
    {ID_STOP_PREVIEW, "终止预览", nullptr},
    {ID_EDIT_CLEAR, "清空(&E)", nullptr},
    {ID_EDIT_COPY, "复制(&C)\tCtrl+C", nullptr},
    {ID_OUTPUT_HIDE, "隐藏(&H)", nullptr},
};

// Linear search: the first row with the id wins, so a second row for the same id would have no
// effect.
const CommandText* Find(int id)
{
    for (const CommandText& text : kCommandTexts)
        if (text.id == id)
            return &text;
    return nullptr;
}

// The whole menu text, shortcut included.
QString FullMenuText(int id)
{
    const CommandText* text = Find(id);
    if (!text || !text->menu)
        return QString();
    // The offset keeps the two kinds of string apart: the menu text is string 100000 + id, the
    // prompt the bare id.
    const CResourceString resource(CommandTexts::kMenuTextBase + id, QString::fromUtf8(text->menu));
    return resource.Text();
}

// The prompt string's line (0 the prompt, 1 the tip); empty when the command has none.
QString PromptLine(int id, int line)
{
    const CommandText* text = Find(id);
    if (!text || !text->prompt)
        return QString();
    const CResourceString resource(id, QString::fromUtf8(text->prompt));
    const QStringList lines = resource.Text().split(u'\n');
    return line < lines.size() ? lines[line] : QString();
}

} // namespace

QString CommandTexts::MenuText(int id)
{
    return FullMenuText(id).section(u'\t', 0, 0);
}

QKeySequence CommandTexts::Shortcut(int id)
{
    const QString text = FullMenuText(id);
    const qsizetype tab = text.indexOf(u'\t');
    // The text after the tab is parsed as portable text, so "Ctrl+N" is understood whatever the
    // language of the desktop.
    return tab < 0 ? QKeySequence() : QKeySequence(text.mid(tab + 1), QKeySequence::PortableText);
}

QString CommandTexts::ToolTip(int id)
{
    const QString tip = PromptLine(id, 1);
    if (!tip.isEmpty())
        return tip;
    const QString prompt = PromptLine(id, 0);
    return prompt.isEmpty() ? PlainText(FullMenuText(id)) : prompt;
}

QString CommandTexts::StatusTip(int id)
{
    // A command with only a menu text ends at its plain form by way of ToolTip: "保存(&S)" gives
    // "保存".
    const QString prompt = PromptLine(id, 0);
    return prompt.isEmpty() ? ToolTip(id) : prompt;
}

QString CommandTexts::PlainText(const QString& menuText)
{
    // The bracketed mnemonic must go before the bare '&'; the other way round "(A)" would stay
    // behind. "另存为(&A)..." becomes "另存为...", then loses its dots and ends as "另存为".
    static const QRegularExpression mnemonic(QStringLiteral("\\(&.\\)"));
    QString text = menuText.section(u'\t', 0, 0);
    text.remove(mnemonic);
    text.remove(u'&');
    while (text.endsWith(u'.'))
        text.chop(1);
    return text.trimmed();
}
