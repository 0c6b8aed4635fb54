#include "kit/dwg/DwgCodePage.h"

#include "kit/dxf/DxfTextCodec.h"

#include <iconv.h>

#include <cerrno>
#include <vector>

namespace kit {

namespace {

struct CodePageEntry {
    int number;
    const char* dxfName;
    const char* iconvName;
};

// Numbers as stored in the file header of R13-2000 drawings.
constexpr CodePageEntry kCodePages[] = {
    {0, "UNDEFINED", "CP1252"},      {1, "ASCII", "ASCII"},
    {2, "ISO8859-1", "ISO-8859-1"},   {3, "ISO8859-2", "ISO-8859-2"},
    {4, "ISO8859-3", "ISO-8859-3"},   {5, "ISO8859-4", "ISO-8859-4"},
    {6, "ISO8859-5", "ISO-8859-5"},   {7, "ISO8859-6", "ISO-8859-6"},
    {8, "ISO8859-7", "ISO-8859-7"},   {9, "ISO8859-8", "ISO-8859-8"},
    {10, "ISO8859-9", "ISO-8859-9"},  {11, "DOS437", "CP437"},
    {12, "DOS850", "CP850"},          {13, "DOS852", "CP852"},
    {14, "DOS855", "CP855"},          {15, "DOS857", "CP857"},
    {16, "DOS860", "CP860"},          {17, "DOS861", "CP861"},
    {18, "DOS863", "CP863"},          {19, "DOS864", "CP864"},
    {20, "DOS865", "CP865"},          {21, "DOS869", "CP869"},
    {22, "DOS932", "CP932"},          {23, "MACINTOSH", "MACINTOSH"},
    {24, "BIG5", "BIG5"},             {25, "KSC5601", "CP949"},
    {26, "JOHAB", "JOHAB"},           {27, "DOS866", "CP866"},
    {28, "ANSI_1250", "CP1250"},      {29, "ANSI_1251", "CP1251"},
    {30, "ANSI_1252", "CP1252"},      {31, "GB2312", "GBK"},
    {32, "ANSI_1253", "CP1253"},      {33, "ANSI_1254", "CP1254"},
    {34, "ANSI_1255", "CP1255"},      {35, "ANSI_1256", "CP1256"},
    {36, "ANSI_1257", "CP1257"},      {37, "ANSI_874", "CP874"},
    {38, "ANSI_932", "CP932"},        {39, "ANSI_936", "GBK"},
    {40, "ANSI_949", "CP949"},        {41, "ANSI_950", "BIG5"},
    {42, "ANSI_1361", "JOHAB"},       {43, "ANSI_1200", "UTF-16LE"},
    {44, "ANSI_1258", "CP1258"},
};

const CodePageEntry* Find(int number)
{
    for (const auto& entry : kCodePages)
        if (entry.number == number)
            return &entry;
    return nullptr;
}

bool IsAscii(std::string_view bytes)
{
    for (const char c : bytes)
        if (static_cast<unsigned char>(c) >= 0x80)
            return false;
    return true;
}

QString Convert(const char* iconvName, std::string_view bytes)
{
    iconv_t cd = iconv_open("UTF-16LE", iconvName);
    if (cd == reinterpret_cast<iconv_t>(-1))
        return QString::fromLatin1(bytes.data(), static_cast<qsizetype>(bytes.size()));
    QString result;
    std::vector<char> out(bytes.size() * 4 + 8);
    char* in = const_cast<char*>(bytes.data());
    size_t inLeft = bytes.size();
    while (inLeft > 0) {
        char* outPtr = out.data();
        size_t outLeft = out.size();
        const size_t rc = iconv(cd, &in, &inLeft, &outPtr, &outLeft);
        result.append(QString::fromUtf16(reinterpret_cast<const char16_t*>(out.data()),
                                         static_cast<qsizetype>((out.size() - outLeft) / 2)));
        if (rc == static_cast<size_t>(-1)) {
            if (errno == E2BIG)
                continue;
            // An invalid or cut-off sequence: mark it and go on with the next byte.
            result.append(QChar(0xFFFD));
            ++in;
            --inLeft;
            iconv(cd, nullptr, nullptr, nullptr, nullptr);
        }
    }
    iconv_close(cd);
    return result;
}

} // namespace

DwgCodePage::DwgCodePage(int number)
{
    const CodePageEntry* entry = Find(number);
    if (!entry)
        entry = Find(30);
    m_number = number;
    m_iconvName = entry->iconvName;
}

QString DwgCodePage::name() const
{
    const CodePageEntry* entry = Find(m_number);
    return QString::fromLatin1(entry ? entry->dxfName : "ANSI_1252");
}

QString DwgCodePage::decode(std::string_view bytes) const
{
    QString text = IsAscii(bytes) ? QString::fromLatin1(bytes.data(), static_cast<qsizetype>(bytes.size()))
                                  : Convert(m_iconvName, bytes);
    // Characters outside the code page are stored as "\U+XXXX" (or "\M+nXXXX") escapes.
    if (text.contains(QLatin1Char('\\')))
        text = DxfTextCodec::resolveEscapes(text);
    return text;
}

int DwgCodePage::numberOfName(const QString& name)
{
    for (const auto& entry : kCodePages)
        if (name.compare(QLatin1String(entry.dxfName), Qt::CaseInsensitive) == 0)
            return entry.number;
    return -1;
}

} // namespace kit
