#pragma once
// Reader of one drawing file, implemented by the DWG module; the program keeps one per
// extraction worker.
#include <QString>
#include <memory>

class CDelvanContex;
class CDrawingDoc;

class CFileAcceptHelper {
public:
    virtual ~CFileAcceptHelper() = default;
    // Reads the drawing file and returns a new drawing document with its viewports, or null when
    // the file cannot be read or the work was cancelled (the context's status and report say why).
    virtual std::unique_ptr<CDrawingDoc> AcceptFile(const QString& path, CDelvanContex* contex) = 0;
};
