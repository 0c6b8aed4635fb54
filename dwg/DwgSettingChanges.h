#pragma once
// The settings of viewport building (how the DWG module makes sheets of a drawing) that differ
// between two DWG settings, told the way the settings page names them, so that the user sees
// what a change of the settings is about.
#include <QStringList>

class CDwgSettingConfig;

// One line per viewport-building setting that differs: "<name>: <old> → <new>", in the order
// of the settings page.
QStringList ViewPortSettingChanges(const CDwgSettingConfig& before, const CDwgSettingConfig& after);
