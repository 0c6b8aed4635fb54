#pragma once
// Loading the external references of a drawing: every block flagged as a reference (or overlay)
// gets the model space of the drawing its saved path names, read into a database of its own and
// moved in (ReferenceMerge), nested references included. What became of each reference is kept
// in the drawing (Database::externalReferences); one that is not loaded leaves its block empty and
// a warning, and the drawing reads all the same.
//
// Rules, as CAD programs follow them: a reference unloaded in the drawing is not read; an overlay
// attached inside another reference is not followed; a file that includes, through its
// references, a drawing that refers to it is refused, so that each drawing of a cycle loads once.
// A chain of references is bounded (Limits) so that a hostile set of files cannot make a read
// unbounded.
//
// Everything a load needs is its own: loads of different drawings may run side by side.
#include "kit/db/Database.h"
#include "kit/db/ReadWarning.h"

#include <QString>

#include <cstddef>
#include <functional>
#include <vector>

namespace kit {

// Where a chain of references stops.
struct ExternalReferenceLimits {
    int depth = 16;                    // references inside references
    int files = 256;                   // files read for one drawing
    std::size_t entities = 2'000'000;  // entities and blocks of all the files read
};

class ExternalReferences {
public:
    using Limits = ExternalReferenceLimits;

    // The host's last place to look for a referenced file (its support folders), given the saved
    // path: the full path of a file, or an empty text.
    using Finder = std::function<QString(const QString& savedPath)>;

    // Loads the references of the drawing read from the path (whose folder relative saved paths
    // start from). Warnings name each reference that was not loaded and what the referenced
    // drawings' readers left out. A drawing whose references were loaded is left as it is.
    static void load(Database& drawing, const QString& path, const Finder& elsewhere = {},
                     std::vector<ReadWarning>* warnings = nullptr, const Limits& limits = Limits());

    // The readable file a saved path names, looked for in this order and nowhere else:
    // 1. the saved path as it is, when it is absolute here ('\' read as '/'; a Windows drive or
    //    share path never is);
    // 2. a relative saved path ("frame.dwg", ".\frames\frame.dwg", "..\frame.dwg") from the folder;
    // 3. the folder with the saved path's file name alone;
    // 4. what elsewhere finds.
    // Names are matched without regard to case where the exact one is missing. A relative path is
    // never taken from the process's current folder. Empty when there is no such file.
    static QString locate(const QString& savedPath, const QString& folder, const Finder& elsewhere = {});

    // A short name of the state, for dumps ("loaded", "not_found", ...).
    static const char* stateName(ExternalReference::State state);
};

} // namespace kit
