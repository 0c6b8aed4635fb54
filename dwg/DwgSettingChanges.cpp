#include "dwg/DwgSettingChanges.h"

#include "core/model/CResourceString.h"
#include "dwg/CDwgSettingConfig.h"

#include <span>

namespace {

constexpr int kAnyOtherValue = -1;

// The text of a value of a setting that is a choice.
struct Choice {
    int value;   // kAnyOtherValue: every value the entries before do not name
    int stringId;
    const char16_t* text;
};

constexpr Choice kModes[] = {{1, 41311, u"智能识别"}, {kAnyOtherValue, 41312, u"使用页面设置"}};
constexpr Choice kSpaces[] = {
    {0, 41314, u"无"}, {1, 41315, u"模型空间"}, {2, 41316, u"图纸空间"}, {3, 41317, u"模型空间和图纸空间"}};
constexpr Choice kPageSetups[] = {{1, 41319, u"当前页面设置"}, {kAnyOtherValue, 41320, u"所有页面设置"}};

QString ChoiceText(std::span<const Choice> choices, int value)
{
    for (const Choice& choice : choices)
        if (choice.value == value || choice.value == kAnyOtherValue)
            return CResourceString(choice.stringId, QString::fromUtf16(choice.text)).Text();
    return QString::number(value);
}

struct Setting {
    int stringId;
    const char16_t* name;
    QString (*text)(const CDwgSettingConfig&);
};

// The settings of viewport building, in the order of the settings page.
constexpr Setting kViewPortSettings[] = {
    {41310, u"图纸识别", [](const CDwgSettingConfig& c) { return ChoiceText(kModes, c.CharacterizeMode); }},
    {41313, u"打印空间", [](const CDwgSettingConfig& c) { return ChoiceText(kSpaces, c.SpaceToPrint); }},
    {41318, u"页面设置", [](const CDwgSettingConfig& c) { return ChoiceText(kPageSetups, c.UsingCurPageSetting); }},
    {41321, u"公制装订边宽度(mm)", [](const CDwgSettingConfig& c) { return c.IsoGutterMargin; }},
    {41322, u"英制装订边宽度(mm)", [](const CDwgSettingConfig& c) { return c.AnsiGutterMargin; }},
    {41323, u"公制图框的最小宽度(mm)", [](const CDwgSettingConfig& c) { return c.IsoFrameSideLimite; }},
    {41324, u"英制图框的最小宽度(inch)", [](const CDwgSettingConfig& c) { return c.AnsiFrameSideLimite; }},
};

} // namespace

QStringList ViewPortSettingChanges(const CDwgSettingConfig& before, const CDwgSettingConfig& after)
{
    QStringList lines;
    for (const Setting& setting : kViewPortSettings) {
        const QString old = setting.text(before);
        const QString now = setting.text(after);
        if (old != now)
            lines << QStringLiteral("%1: %2 → %3")
                         .arg(CResourceString(setting.stringId, QString::fromUtf16(setting.name)).Text(), old, now);
    }
    return lines;
}
