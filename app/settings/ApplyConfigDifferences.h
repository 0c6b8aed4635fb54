#pragma once
// Finding where an open project's configuration copies differ from the files of a configuration
// set, and bringing the set's files into the project or the process.
//
// Everything that replaces a configuration object the extraction workers read (a project's
// copies, the process-wide objects) first cancels the running extraction batch and waits until
// the pool is idle; when it does not become idle the user is told once that the pool is busy and
// nothing is replaced.
#include <QString>

class CInfoDelvanProject;
class CQuorelDelvanDoc;

// Difference bits: one per configuration part whose file differs from the project's copy.
enum ConfigDifference : unsigned {
    kConfigDiffExtraction = 0x01,   // extraction configuration
    kConfigDiffBom = 0x02,          // BOM definitions
    kConfigDiffPrint = 0x04,        // print and PLT settings
    kConfigDiffPdf = 0x08,          // PDF settings
    kConfigDiffForms = 0x10,        // predefined drawing forms
    kConfigDiffProportions = 0x20,  // scales
    kConfigDiffPapers = 0x40,       // candidate papers
    kConfigDiffDwg = 0x80,          // DWG settings (only of projects that hold their own)
    kConfigDiffNoDocument = 0x1000, // alone: no document, or no set name
};

// The parts of the set whose files, loaded into fresh objects, differ from the project's copies;
// 0 when the project matches the set's files. A missing file compares as its class's defaults.
unsigned GetConfigDifferences(const QString& set, const CQuorelDelvanDoc* doc);

// Loads the parts named by the bits from the set and hands them to the document, which takes
// each with its consequences (extraction again, rearranged sheets, ...). The extraction batch is
// cancelled and the pool waited for first. True when applied or nothing was to be applied; false
// (nothing changed) when the pool stayed busy.
bool ApplyConfigDifferences(CQuorelDelvanDoc* doc, const QString& set, unsigned bits);

// Cancels the running extraction batch and waits until the pool is idle (the main frame's
// bounded wait). True when it is idle, or when there is no main frame; false, after the busy
// message has been shown once, when it stayed busy.
bool CancelExtractionAndWaitForIdle();

// Makes the set the project's set and reloads every configuration copy of the project from it, in
// the order proportions, drawing forms, candidate papers, print settings, PDF settings, extraction
// configuration, BOM definitions, and the project's own DWG settings when it holds them. A file
// that cannot be read leaves its copy as it was. The drawings are not extracted again. Call only
// once the pool is idle.
void ReloadProjectConfigs(CInfoDelvanProject& project, const QString& set);

// Reloads the process-wide configuration objects (MainUserPreference's and the DWG module's)
// from the set, in the same order; they are replaced while no worker reads them.
void ReloadProcessConfigs(const QString& set);
