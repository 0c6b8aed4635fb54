#pragma once
// The printers of the print and PDF settings tests: a fake printer system with two sheet printers
// ("Plotter A", the default, and "Plotter B": A4, A3 and Letter, user-defined sizes up to 330 x
// 1000 mm, 5 mm margins) and a roll printer ("Roll": one 914 mm roll paper, user-defined sizes
// whose largest extent is wider than long), plus scripted prompts.
#include "app/settings/tests/SettingsTestSupport.h"
#include "app/testing/FakePrinterSystem.h"

namespace settingstest {

class PrintSettingsTest : public SettingsTest {
protected:
    ScriptedPrompts prompts;
    FakePrinterSystem printers;

    void SetUp() override
    {
        SettingsTest::SetUp();
        printers.AddPrinter(QStringLiteral("Plotter A"));
        printers.AddPrinter(QStringLiteral("Plotter B"));
        PrinterDescription& roll = printers.AddPrinter(QStringLiteral("Roll")).description;
        roll.papers = {{2001, QStringLiteral("Roll 914"), 9140, 12000}};
        roll.defaultPaperId = 2001;
        roll.minExtent = QSize(1000, 1000);
        roll.maxExtent = QSize(15000, 9140);
    }
};

} // namespace settingstest
