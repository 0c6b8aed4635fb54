// The table of font substitutes: names the program and drawings give, in any case, stand for the
// families ./dev installs; a face the table lacks is used when installed; the fallback family
// always comes last.
#include "platform/FontSubstitutes.h"

#include <gtest/gtest.h>

namespace {

TEST(FontSubstitutes, NamesStandForInstalledFamiliesAndTheFallbackComesLast)
{
    const QStringList installed{QStringLiteral("DejaVu Sans"), QStringLiteral("Nimbus Sans"), QStringLiteral("Arial")};
    const struct {
        const char* face;
        QStringList families;
    } cases[] = {
        // The table wins even over an installed family of that name: the same on every machine.
        {"Arial", {"Liberation Sans", "Noto Sans CJK SC"}},
        {"ARIAL.TTF", {"Liberation Sans", "Noto Sans CJK SC"}},
        {" Times New Roman ", {"Liberation Serif", "Noto Sans CJK SC"}},
        {"cour.ttf", {"Liberation Mono", "Noto Sans CJK SC"}},
        {"宋体", {"Noto Serif CJK SC", "Noto Sans CJK SC"}},
        {"simhei.ttf", {"Noto Sans CJK SC"}},
        // A family the user chose among the installed ones stays.
        {"dejavu sans", {"dejavu sans", "Noto Sans CJK SC"}},
        // Neither in the table nor installed, or no name: the fallback alone.
        {"Wingdings", {"Noto Sans CJK SC"}},
        {"", {"Noto Sans CJK SC"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.face);
        EXPECT_EQ(platform::fonts::FamiliesFor(QString::fromUtf8(c.face), installed), c.families);
    }
    EXPECT_EQ(platform::fonts::FallbackFamily(), QStringLiteral("Noto Sans CJK SC"));
    EXPECT_TRUE(platform::fonts::SubstituteFor(QStringLiteral("Wingdings")).isEmpty());
    EXPECT_TRUE(platform::fonts::TableLines().contains(QStringLiteral("Arial -> Liberation Sans")));
}

} // namespace
