#pragma once
// The program's user texts by numeric identifier, read from a plain UTF-8 file that a translator
// can edit. One entry a line: the decimal identifier, a tab, the text. In the text "\n" stands for
// a line feed, "\t" for a tab and "\\" for a backslash. Blank lines and lines whose first
// character is '#' are ignored. The tables live in the "Language" folder beside the program, one
// file per language named "<language>.txt" (for example "zh_CN.txt").
#include <QString>
#include <QStringList>

#include <memory>
#include <unordered_map>

namespace platform {

class StringTable {
public:
    // The language of the texts built into the program.
    static constexpr const char* kBuiltInLanguage = "zh_CN";

    // Reads a table file in place of the current entries. False, with a message, when the file
    // cannot be read; lines that are not entries are skipped and listed by Problems().
    bool LoadFile(const QString& path, QString* error = nullptr);
    // Parses the text of a table in place of the current entries.
    void LoadText(const QByteArray& utf8);

    bool Contains(int id) const { return m_texts.find(id) != m_texts.end(); }
    // The text of the identifier; a null text when the table has none.
    QString Text(int id) const;
    int Count() const { return static_cast<int>(m_texts.size()); }
    // One message per skipped or doubtful line ("line 12: ..."), in file order.
    const QStringList& Problems() const { return m_problems; }
    // The language of the file LoadLanguage read ("zh_CN", "de"); empty for any other table.
    const QString& Language() const { return m_language; }

    // The table of `language` in folder: "<language>.txt", else the file of the language without
    // its territory ("en" for "en_US"), else the built-in language's file. An empty table when
    // none can be read (every text then falls back to the built-in one); error says why.
    static std::unique_ptr<StringTable> LoadLanguage(const QString& folder, const QString& language,
                                                     QString* error = nullptr);
    // The language of the user's locale, as "<language>_<territory>".
    static QString UserLanguage();

private:
    void ParseLine(QStringView line, int lineNumber);

    std::unordered_map<int, QString> m_texts;
    QStringList m_problems;
    QString m_language;
};

} // namespace platform
