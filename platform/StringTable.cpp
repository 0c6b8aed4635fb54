#include "platform/StringTable.h"

#include <QDir>
#include <QFile>
#include <QLocale>

namespace platform {

namespace {

// Files beyond this size are not string tables; refusing them keeps a stray file from being
// read into memory whole.
constexpr qint64 kMaxFileSize = 16 * 1024 * 1024;

struct Escape {
    char16_t code;
    char16_t replacement;
};
constexpr Escape kEscapes[] = {{u'n', u'\n'}, {u't', u'\t'}, {u'\\', u'\\'}};

// Replaces the escapes of a text; an unknown escape stays as written and is reported.
QString Unescape(QStringView text, bool* unknownEscape)
{
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c != u'\\' || i + 1 == text.size()) {
            if (c == u'\\')
                *unknownEscape = true;
            out += c;
            continue;
        }
        const char16_t next = text[i + 1].unicode();
        const Escape* found = nullptr;
        for (const Escape& e : kEscapes)
            if (e.code == next)
                found = &e;
        if (found) {
            out += QChar(found->replacement);
            ++i;
        } else {
            *unknownEscape = true;
            out += c;
        }
    }
    return out;
}

// A decimal identifier without sign or blanks; -1 when the text is not one.
int ParseId(QStringView text)
{
    if (text.isEmpty() || text.size() > 9)
        return -1;
    int id = 0;
    for (QChar c : text) {
        if (c < u'0' || c > u'9')
            return -1;
        id = id * 10 + (c.unicode() - u'0');
    }
    return id;
}

} // namespace

bool StringTable::LoadFile(const QString& path, QString* error)
{
    m_texts.clear();
    m_problems.clear();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        if (error)
            *error = QStringLiteral("cannot open the string table %1: %2").arg(path, file.errorString());
        return false;
    }
    if (file.size() > kMaxFileSize) {
        if (error)
            *error = QStringLiteral("the string table %1 is too large").arg(path);
        return false;
    }
    LoadText(file.readAll());
    return true;
}

void StringTable::LoadText(const QByteArray& utf8)
{
    m_texts.clear();
    m_problems.clear();
    QString text = QString::fromUtf8(utf8);
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    int lineNumber = 0;
    for (QStringView line : QStringView(text).split(u'\n')) {
        ++lineNumber;
        if (line.endsWith(u'\r'))
            line.chop(1);
        ParseLine(line, lineNumber);
    }
}

void StringTable::ParseLine(QStringView line, int lineNumber)
{
    if (line.trimmed().isEmpty() || line.startsWith(u'#'))
        return;
    const auto problem = [&](const QString& what) {
        m_problems << QStringLiteral("line %1: %2").arg(lineNumber).arg(what);
    };
    const qsizetype tab = line.indexOf(u'\t');
    if (tab < 0) {
        problem(QStringLiteral("no tab between identifier and text"));
        return;
    }
    const int id = ParseId(line.left(tab));
    if (id < 0) {
        problem(QStringLiteral("\"%1\" is not an identifier").arg(line.left(tab).toString()));
        return;
    }
    bool unknownEscape = false;
    QString text = Unescape(line.mid(tab + 1), &unknownEscape);
    if (unknownEscape)
        problem(QStringLiteral("a backslash that starts no escape is kept as written"));
    if (Contains(id))
        problem(QStringLiteral("identifier %1 given again; the later text holds").arg(id));
    m_texts[id] = std::move(text);
}

QString StringTable::Text(int id) const
{
    const auto it = m_texts.find(id);
    return it == m_texts.end() ? QString() : it->second;
}

std::unique_ptr<StringTable> StringTable::LoadLanguage(const QString& folder, const QString& language,
                                                       QString* error)
{
    QStringList candidates;
    if (!language.isEmpty()) {
        candidates << language;
        const qsizetype territory = language.indexOf(u'_');
        if (territory > 0)
            candidates << language.left(territory);
    }
    candidates << QString::fromLatin1(kBuiltInLanguage);

    auto table = std::make_unique<StringTable>();
    const QDir dir(folder);
    QString lastError = QStringLiteral("no string table for %1 in %2").arg(language, folder);
    for (const QString& name : candidates) {
        // Language names come from the locale; keep them to plain file names inside the folder.
        if (name.contains(u'/') || name.contains(u'\\') || name.startsWith(u'.'))
            continue;
        const QString path = dir.filePath(name + QStringLiteral(".txt"));
        if (!QFile::exists(path))
            continue;
        if (table->LoadFile(path, &lastError)) {
            table->m_language = name;
            return table;
        }
    }
    if (error)
        *error = lastError;
    return table;
}

QString StringTable::UserLanguage()
{
    return QLocale::system().name();
}

} // namespace platform
