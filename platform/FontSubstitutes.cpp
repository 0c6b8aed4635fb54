/*
 * Maps the font names found in drawings and settings to a few fixed families through one table,
 * searched from top to bottom. The list of families for a face starts with the table's answer or
 * the installed face and ends with the fallback, so even an unknown or blank name gets a family.
 */
#include "platform/FontSubstitutes.h"

namespace platform::fonts {

namespace {

const QString kSans = QStringLiteral("Liberation Sans");
const QString kSerif = QStringLiteral("Liberation Serif");
const QString kMono = QStringLiteral("Liberation Mono");
// Also the fallback family, so a change here alters both the table and the fallback.
const QString kCjkSans = QStringLiteral("Noto Sans CJK SC");
const QString kCjkSerif = QStringLiteral("Noto Serif CJK SC");

struct Substitute {
    const char16_t* name;
    // Points at one of the constants above, so the table holds no copies of the family names.
    const QString* family;
};

// Face names and the files of the Windows fonts that drawings and settings name most.
const Substitute kTable[] = {
    {u"Arial", &kSans},
    {u"arial.ttf", &kSans},
    {u"Helvetica", &kSans},
    {u"Tahoma", &kSans},
    {u"Verdana", &kSans},
    {u"Times New Roman", &kSerif},
    {u"times.ttf", &kSerif},
    {u"Courier New", &kMono},
    {u"cour.ttf", &kMono},
    {u"宋体", &kCjkSerif},
    {u"SimSun", &kCjkSerif},
    {u"新宋体", &kCjkSerif},
    {u"NSimSun", &kCjkSerif},
    {u"simsun.ttc", &kCjkSerif},
    {u"仿宋", &kCjkSerif},
    {u"仿宋_GB2312", &kCjkSerif},
    {u"FangSong", &kCjkSerif},
    {u"simfang.ttf", &kCjkSerif},
    {u"楷体", &kCjkSerif},
    {u"楷体_GB2312", &kCjkSerif},
    {u"KaiTi", &kCjkSerif},
    {u"simkai.ttf", &kCjkSerif},
    {u"黑体", &kCjkSans},
    {u"SimHei", &kCjkSans},
    {u"simhei.ttf", &kCjkSans},
    {u"微软雅黑", &kCjkSans},
    {u"Microsoft YaHei", &kCjkSans},
    {u"msyh.ttc", &kCjkSans},
    {u"msyh.ttf", &kCjkSans},
};

} // namespace

// The whole trimmed name has to match: " ARIAL.TTF " gives Liberation Sans, while "Arial Bold"
// gives an empty string.
QString SubstituteFor(const QString& name)
{
    const QString wanted = name.trimmed();
    for (const Substitute& entry : kTable)
        if (wanted.compare(QString::fromUtf16(entry.name), Qt::CaseInsensitive) == 0)
            return *entry.family;
    return QString();
}

QString FallbackFamily()
{
    return kCjkSans;
}

QStringList FamiliesFor(const QString& face, const QStringList& installedFamilies)
{
    QStringList families;
    const QString substitute = SubstituteFor(face);
    // The table wins even when the face itself is installed: "Arial" gives Liberation Sans, then
    // the fallback.
    if (!substitute.isEmpty())
        families << substitute;
    else if (!face.trimmed().isEmpty() && installedFamilies.contains(face.trimmed(), Qt::CaseInsensitive))
        families << face.trimmed();
    // "SimHei" already maps to the fallback family, which is then listed once.
    if (!families.contains(FallbackFamily()))
        families << FallbackFamily();
    return families;
}

QStringList TableLines()
{
    QStringList lines;
    for (const Substitute& entry : kTable)
        lines << QString::fromUtf16(entry.name) + QStringLiteral(" -> ") + *entry.family;
    // Makes the result one line longer than the table.
    lines << QStringLiteral("(no font, or a font found nowhere) -> ") + FallbackFamily();
    return lines;
}

} // namespace platform::fonts
