#pragma once
// Turns the bytes of drawing texts into text and back: UTF-8 for DXF files of 2007 and later,
// the drawing's code page before (through iconv, as Qt has no GBK). Decoding also resolves the
// "\U+XXXX" and "\M+nXXXX" escapes. The DWG and the DXF reader both decode through this class.
#include "kit/text/CodePage.h"

#include <QByteArray>
#include <QString>

#include <string_view>

namespace kit {

class TextCodec {
public:
    explicit TextCodec(const CodePage& page = CodePage());
    ~TextCodec();
    TextCodec(const TextCodec&) = delete;
    TextCodec& operator=(const TextCodec&) = delete;

    const CodePage& codePage() const { return m_page; }
    void setCodePage(const CodePage& page);
    // By a DXF name ("ANSI_936" and the like); false (and the code page kept) for a name the
    // kit does not know.
    bool setCodePage(const QString& name);
    void setUtf8(bool utf8) { m_utf8 = utf8; }
    bool isUtf8() const { return m_utf8; }

    // Bytes the code page cannot map become U+FFFD.
    QString decode(std::string_view bytes);
    // Bytes for the file; characters the code page lacks become "\U+XXXX".
    QByteArray encode(const QString& text);

    // Decodes "\U+XXXX" and "\M+nXXXX" escapes; other backslashes stay.
    static QString resolveEscapes(const QString& text);

private:
    void closeConverters();
    // The one iconv loop: the code page's bytes to UTF-16, U+FFFD for each byte that starts no
    // valid sequence.
    QString convert(std::string_view bytes);

    CodePage m_page;
    bool m_utf8 = false;
    void* m_decoder = nullptr;   // iconv_t, opened on first use
    void* m_encoder = nullptr;
};

} // namespace kit
