#pragma once
// The code pages of drawings: the number a DWG file header stores, the name a DXF header gives
// ($DWGCODEPAGE) and the converter that decodes it, in one table that both readers and the
// writer use, so that a drawing reads alike whichever format it was saved in.
#include <QString>

#include <span>

namespace kit {

class CodePage {
public:
    // ANSI_1252, the code page of drawings that name none or an unknown one.
    CodePage();

    // By the number of a DWG file header; an unknown number gives ANSI_1252.
    static CodePage ofNumber(int number);
    // By a DXF name (case and surrounding blanks ignored); false when the name is unknown.
    static bool ofName(const QString& name, CodePage& page);
    // The double-byte code page of a "\M+n" escape: 1 Japanese, 2 Traditional Chinese, 3 Korean
    // (Wansung), 4 Korean (Johab), 5 Simplified Chinese; false for another digit.
    static bool ofMbcsDigit(int digit, CodePage& page);
    // Every code page the kit knows, in table order.
    static std::span<const CodePage> all();

    // -1 for names that only DXF files use.
    int number() const { return m_number; }
    QString name() const { return QLatin1String(m_name); }
    const char* iconvName() const { return m_iconvName; }
    bool operator==(const CodePage& other) const { return m_number == other.m_number && m_name == other.m_name; }

    constexpr CodePage(int number, const char* name, const char* iconvName)
        : m_number(number), m_name(name), m_iconvName(iconvName)
    {
    }

private:
    int m_number;
    const char* m_name;
    const char* m_iconvName;
};

} // namespace kit
