#pragma once
// The code pages a DWG file names by number ($DWGCODEPAGE) and the decoding of its texts.
#include <QString>

#include <cstdint>
#include <string_view>

namespace kit {

class DwgCodePage {
public:
    // The code page with the drawing's number; an unknown number decodes as ANSI_1252.
    explicit DwgCodePage(int number = 30);

    int number() const { return m_number; }
    // The name as the DXF header gives it ("ANSI_1252", "ANSI_936", ...).
    QString name() const;
    // Bytes in this code page to Unicode, with the "\U+XXXX" and "\M+nXXXX" escapes resolved.
    // Bytes that the code page cannot map become U+FFFD.
    QString decode(std::string_view bytes) const;

    // The number of a DXF code page name (case ignored), or -1.
    static int numberOfName(const QString& name);

private:
    int m_number;
    const char* m_iconvName;
};

} // namespace kit
