#include "core/model/TextUtilities.h"

#include "core/model/CSharedGlobals.h"

#include <vector>

namespace {

// One pattern element, parsed ahead so the matcher can retry it cheaply.
struct Element {
    enum Kind { Literal, AnyChar, Digit, Set, Star, Never } kind;
    QString chars; // the literal character or the set's characters
};

// Parses the whole pattern. A "/" at the end or an unclosed "[" becomes an element that never
// matches: the match cannot succeed once it is reached.
std::vector<Element> ParsePattern(const QString& pattern)
{
    std::vector<Element> elements;
    for (qsizetype i = 0; i < pattern.size(); ++i) {
        const QChar c = pattern[i];
        if (c == u'/') {
            if (i + 1 == pattern.size()) {
                elements.push_back({Element::Never, {}});
                break;
            }
            elements.push_back({Element::Literal, QString(pattern[++i])});
        } else if (c == u'?') {
            elements.push_back({Element::AnyChar, {}});
        } else if (c == u'#') {
            elements.push_back({Element::Digit, {}});
        } else if (c == u'*') {
            elements.push_back({Element::Star, {}});
        } else if (c == u'[') {
            QString set;
            qsizetype j = i + 1;
            bool closed = false;
            for (; j < pattern.size(); ++j) {
                if (pattern[j] == u'/' && j + 1 < pattern.size()) {
                    set += pattern[++j];
                } else if (pattern[j] == u']') {
                    closed = true;
                    break;
                } else {
                    set += pattern[j];
                }
            }
            if (!closed) {
                elements.push_back({Element::Never, {}});
                break;
            }
            elements.push_back({Element::Set, set});
            i = j;
        } else {
            elements.push_back({Element::Literal, QString(c)});
        }
    }
    return elements;
}

bool SameChar(QChar a, QChar b, bool exactCase)
{
    return exactCase ? a == b : a.toUpper() == b.toUpper();
}

// Whether a single-character element takes the character c.
bool Takes(const Element& e, QChar c, bool exactCase)
{
    switch (e.kind) {
    case Element::Literal:
        return SameChar(e.chars[0], c, exactCase);
    case Element::AnyChar:
        return true;
    case Element::Digit:
        return c >= u'0' && c <= u'9';
    case Element::Set:
        for (QChar s : e.chars)
            if (SameChar(s, c, exactCase))
                return true;
        return false;
    case Element::Star:
    case Element::Never:
        break;
    }
    return false;
}

// Whether the text has a blank at an end or two in a row: only then does normalising change it.
bool HasBlanksToDrop(const QString& text)
{
    if (text.isEmpty())
        return false;
    if (text.front() == u' ' || text.back() == u' ')
        return true;
    for (qsizetype i = 1; i < text.size(); ++i)
        if (text[i] == u' ' && text[i - 1] == u' ')
            return true;
    return false;
}

} // namespace

QString TrimBlanks(const QString& text)
{
    qsizetype begin = 0, end = text.size();
    while (begin < end && text[begin] == u' ')
        ++begin;
    while (end > begin && text[end - 1] == u' ')
        --end;
    return text.mid(begin, end - begin);
}

QString NormaliseBlanks(const QString& text)
{
    // Most keys are normal already; they are handed back without a copy.
    if (!HasBlanksToDrop(text))
        return text;
    QString out;
    out.reserve(text.size());
    bool pendingBlank = false;
    for (QChar c : text) {
        if (c == u' ') {
            pendingBlank = !out.isEmpty();
            continue;
        }
        if (pendingBlank)
            out += u' ';
        pendingBlank = false;
        out += c;
    }
    return out;
}

int MeaningCompare(const QString& a, const QString& b, int noCase)
{
    const QString na = NormaliseBlanks(a), nb = NormaliseBlanks(b);
    if (noCase)
        return QString::compare(na, nb, Qt::CaseInsensitive);
    const int order = QString::compare(na, nb, Qt::CaseSensitive);
    return order < 0 ? -1 : (order > 0 ? 1 : 0);
}

void ExtractFields(const QString& text, QStringList& names)
{
    qsizetype from = 0;
    while (true) {
        const qsizetype open = text.indexOf(u'[', from);
        if (open < 0)
            return;
        const qsizetype close = text.indexOf(u']', open + 1);
        if (close < 0)
            return;
        const QString name = text.mid(open + 1, close - open - 1);
        if (!names.contains(name, Qt::CaseInsensitive))
            names << name;
        from = close + 1;
    }
}

int IsVBAExpression(const QString& text)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return 0;
    const bool singleField = t.size() > 1 && t.startsWith(u'[') && t.indexOf(u']', 1) == t.size() - 1;
    return singleField ? 0 : 1;
}

int IsSysField(const QString& name)
{
    for (int i = 0; i < CSharedGlobals::GetSysFieldsCount(); ++i)
        if (CSharedGlobals::GetSysFieldAt(i).name == name)
            return 1;
    return 0;
}

int WildcardMatch(const QString& text, const QString& pattern, unsigned short flags)
{
    const bool exactCase = flags & kWildcardExactCase;
    const std::vector<Element> elements = ParsePattern(pattern);
    // Every element but "*" takes exactly one character, so retrying from the latest "*" with one
    // more character gives the same answer as trying every split, without exponential time.
    std::size_t e = 0;
    qsizetype t = 0;
    std::size_t starElement = elements.size(); // none yet
    qsizetype starText = 0;
    while (true) {
        if (e < elements.size() && elements[e].kind == Element::Star) {
            starElement = e++;
            starText = t;
            continue;
        }
        if (e == elements.size() && t == text.size())
            return 1;
        if (e < elements.size() && t < text.size() && Takes(elements[e], text[t], exactCase)) {
            ++e;
            ++t;
            continue;
        }
        if (starElement == elements.size() || starText >= text.size())
            return 0;
        e = starElement + 1;
        t = ++starText;
    }
}

int IsNumericString(const QString& text)
{
    qsizetype i = 0;
    if (i < text.size() && (text[i] == u'+' || text[i] == u'-'))
        ++i;
    bool point = false;
    for (; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == u'.' && !point)
            point = true;
        else if (c < u'0' || c > u'9')
            return 0;
    }
    return 1;
}

void SplitPath(const QString& path, QString* fileName, QString* folder)
{
    const qsizetype cut = std::max(path.lastIndexOf(u'/'), path.lastIndexOf(u'\\'));
    if (fileName)
        *fileName = cut < 0 ? path : path.mid(cut + 1);
    if (folder)
        *folder = cut < 0 ? QString() : path.left(cut);
}
