#pragma once
// Turns the bytes of DXF strings into text and back: UTF-8 for 2007 and later, the drawing's
// code page before (through iconv, as Qt has no GBK). Decoding also resolves the "\U+XXXX" and
// "\M+nXXXX" escapes.
#include <QByteArray>
#include <QString>

#include <string_view>

namespace kit {

class DxfTextCodec {
public:
    DxfTextCodec();
    ~DxfTextCodec();
    DxfTextCodec(const DxfTextCodec&) = delete;
    DxfTextCodec& operator=(const DxfTextCodec&) = delete;

    // "ANSI_936" and the like. False (and Windows-1252 kept) for a code page the codec does not
    // know.
    bool setCodePage(const QString& dwgCodePage);
    void setUtf8(bool utf8) { m_utf8 = utf8; }
    bool isUtf8() const { return m_utf8; }

    QString decode(std::string_view bytes);
    // Bytes for the file; characters the code page lacks become "\U+XXXX".
    QByteArray encode(const QString& text);

    // The iconv name of a DXF code page ("ANSI_936" -> "CP936"), or null when unknown.
    static const char* iconvName(const QString& dwgCodePage);
    // The code page of a "\M+n" escape digit: 1 Japanese, 2 Traditional Chinese, 3 Korean
    // (Wansung), 4 Korean (Johab), 5 Simplified Chinese.
    static const char* iconvNameOfMbcsDigit(int digit);

    // Decodes "\U+XXXX" and "\M+nXXXX" escapes in place.
    static QString resolveEscapes(const QString& text);

private:
    QString convert(void*& handle, const char* from, std::string_view bytes);

    bool m_utf8 = false;
    const char* m_codePage = "CP1252";
    void* m_decoder = nullptr;   // iconv_t, opened on first use
    void* m_encoder = nullptr;
};

} // namespace kit
