#include "kit/text/CodePage.h"

namespace kit {

namespace {

// Numbers as DWG file headers store them. The double-byte code pages of Windows go by their
// Windows names: glibc's CP936 and CP950 are its GBK and BIG5 tables, and other converters
// (GNU libiconv) give the Windows variants (with the euro sign) only under these names.
constexpr CodePage kCodePages[] = {
    {0, "UNDEFINED", "CP1252"},     {1, "ASCII", "ASCII"},
    {2, "ISO8859-1", "ISO-8859-1"}, {3, "ISO8859-2", "ISO-8859-2"},
    {4, "ISO8859-3", "ISO-8859-3"}, {5, "ISO8859-4", "ISO-8859-4"},
    {6, "ISO8859-5", "ISO-8859-5"}, {7, "ISO8859-6", "ISO-8859-6"},
    {8, "ISO8859-7", "ISO-8859-7"}, {9, "ISO8859-8", "ISO-8859-8"},
    {10, "ISO8859-9", "ISO-8859-9"}, {11, "DOS437", "CP437"},
    {12, "DOS850", "CP850"},        {13, "DOS852", "CP852"},
    {14, "DOS855", "CP855"},        {15, "DOS857", "CP857"},
    {16, "DOS860", "CP860"},        {17, "DOS861", "CP861"},
    {18, "DOS863", "CP863"},        {19, "DOS864", "CP864"},
    {20, "DOS865", "CP865"},        {21, "DOS869", "CP869"},
    {22, "DOS932", "CP932"},        {23, "MACINTOSH", "MACINTOSH"},
    {24, "BIG5", "CP950"},          {25, "KSC5601", "CP949"},
    {26, "JOHAB", "JOHAB"},         {27, "DOS866", "CP866"},
    {28, "ANSI_1250", "CP1250"},    {29, "ANSI_1251", "CP1251"},
    {30, "ANSI_1252", "CP1252"},    {31, "GB2312", "CP936"},
    {32, "ANSI_1253", "CP1253"},    {33, "ANSI_1254", "CP1254"},
    {34, "ANSI_1255", "CP1255"},    {35, "ANSI_1256", "CP1256"},
    {36, "ANSI_1257", "CP1257"},    {37, "ANSI_874", "CP874"},
    {38, "ANSI_932", "CP932"},      {39, "ANSI_936", "CP936"},
    {40, "ANSI_949", "CP949"},      {41, "ANSI_950", "CP950"},
    {42, "ANSI_1361", "JOHAB"},     {43, "ANSI_1200", "UTF-16LE"},
    {44, "ANSI_1258", "CP1258"},    {-1, "UTF8", "UTF-8"},
};

constexpr int kDefaultNumber = 30;

// The code pages of the "\M+n" digits 1 to 5, by number.
constexpr int kMbcsDigitNumbers[] = {38, 41, 40, 42, 39};

} // namespace

CodePage::CodePage() : CodePage(ofNumber(kDefaultNumber))
{
}

CodePage CodePage::ofNumber(int number)
{
    for (const CodePage& page : kCodePages)
        if (page.m_number == number && number >= 0)
            return page;
    return ofNumber(kDefaultNumber);
}

bool CodePage::ofName(const QString& name, CodePage& page)
{
    const QString wanted = name.trimmed();
    for (const CodePage& known : kCodePages)
        if (wanted.compare(QLatin1String(known.m_name), Qt::CaseInsensitive) == 0) {
            page = known;
            return true;
        }
    return false;
}

bool CodePage::ofMbcsDigit(int digit, CodePage& page)
{
    if (digit < 1 || digit > static_cast<int>(std::size(kMbcsDigitNumbers)))
        return false;
    page = ofNumber(kMbcsDigitNumbers[digit - 1]);
    return true;
}

std::span<const CodePage> CodePage::all()
{
    return kCodePages;
}

} // namespace kit
