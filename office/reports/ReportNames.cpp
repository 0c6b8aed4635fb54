/*
 * Turns document titles and table labels into workbook and sheet names that are valid and not yet
 * taken. Both uniqueness functions put the taken names into a set in case-folded form, then number
 * the candidate on until its folded form is not in the set.
 */
#include "office/reports/ReportNames.h"

#include "office/project/MakeNextNumberedName.h"

#include <QDir>
#include <QSet>

namespace {

constexpr int kMaxSheetName = 31;

QString Folded(const QString& text)
{
    return text.toCaseFolded();
}

// The first count UTF-16 units of text, one fewer when a surrogate pair would be cut.
QString LeftWhole(const QString& text, int count)
{
    if (text.size() <= count)
        return text;
    if (count > 0 && text[count - 1].isHighSurrogate())
        --count;
    return text.left(count);
}

bool IsDecimalDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

bool IsControl(QChar c)
{
    return c.unicode() < 0x20 || c.unicode() == 0x7F;
}

// The next numbered sheet name after name, its stem shortened so that it keeps within 31.
QString NextSheetName(const QString& name)
{
    const QString next = MakeNextNumberedName(name);
    if (next.size() <= kMaxSheetName)
        return next;
    // The trailing digits are kept and the stem gives way: 31 letters A become 32 characters with
    // the appended 1, so the stem is cut to 30 and the 1 put back.
    int digits = 0;
    while (digits < next.size() && IsDecimalDigit(next[next.size() - 1 - digits]))
        ++digits;
    return LeftWhole(next.left(next.size() - digits), kMaxSheetName - digits) + next.right(digits);
}

} // namespace

QString ReportProjectName(const QString& documentTitle)
{
    QString name = documentTitle.trimmed();
    // The mark goes first because it stands behind the extension: "gear.bom*" becomes "gear.bom",
    // then "gear". A title that is just ".bom" is kept, as nothing would be left of it.
    if (name.endsWith(u'*'))
        name.chop(1);
    if (name.endsWith(QStringLiteral(".bom"), Qt::CaseInsensitive) && name.size() > 4)
        name.chop(4);
    return name;
}

QString WorkbookFileName(const QString& candidate)
{
    QString name = candidate;
    for (QChar& c : name)
        if (c == u'/' || c == u'\\' || IsControl(c))
            c = u'_';
    return name;
}

QString MakeUniqueWorkbookName(const QString& folder, const QString& candidate, const QStringList& chosenEarlier)
{
    const QString extension = QString::fromLatin1(kWorkbookExtension);
    QSet<QString> taken;
    // Folders and hidden entries count too, since they also occupy a name. An entry "Pump.XLSX" is
    // stored as "pump".
    const QStringList entries =
        QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QString& entry : entries)
        if (entry.endsWith(extension, Qt::CaseInsensitive))
            taken.insert(Folded(entry.left(entry.size() - extension.size())));
    for (const QString& chosen : chosenEarlier)
        taken.insert(Folded(chosen));

    QString name = candidate;
    while (taken.contains(Folded(name)))
        name = MakeNextNumberedName(name);
    return name;
}

QString MakeValidSheetName(const QString& name, const QStringList& taken)
{
    static const QString kInvalid = QStringLiteral("[]:*?/\\");
    QString valid = name;
    for (QChar& c : valid)
        if (kInvalid.contains(c) || IsControl(c))
            c = u'_';
    // Cut before the apostrophe checks, because the cut can bring an apostrophe to the end. The
    // replacements swap one character for one, so the length stays.
    valid = LeftWhole(valid, kMaxSheetName);
    if (valid.startsWith(u'\''))
        valid[0] = u'_';
    if (valid.endsWith(u'\''))
        valid[valid.size() - 1] = u'_';
    // Set before the names are compared, so a second empty name becomes "Sheet2".
    if (valid.isEmpty())
        valid = QStringLiteral("Sheet1");

    QSet<QString> used;
    for (const QString& other : taken)
        used.insert(Folded(other));
    while (used.contains(Folded(valid)))
        valid = NextSheetName(valid);
    return valid;
}
