#pragma once
// Drawing files taken into a project document as adding drawings does, for the tests of the
// document, the project file and packaging: each read through the DWG module, extracted with the
// project's configuration, one drawing window per sheet entered into the product structure. The
// libraries (DelvanRootInitialize, DWGFileDelvanInitialize) must have been started.
#include <QString>
#include <QStringList>

class CQuorelDelvanDoc;

struct SampleDrawings {
    // The GB sample drawings below the shared data folder (platform::testing::SharedDataDir()),
    // in a fixed order; an empty list for an empty folder name.
    static QStringList Gb(const QString& sharedDataDir);

    // Adds the drawing; false with the reason when it cannot be read or extracted.
    static bool AddTo(CQuorelDelvanDoc& doc, const QString& path, QString* error = nullptr);
};
