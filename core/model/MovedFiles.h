#pragma once
// Finding a file that a project names where it no longer is: projects store each drawing's full
// path, and a project copied, unpacked or checked out elsewhere travels with its drawings beside
// it or in folders below it.
#include <QString>

// The file a project in folder names by storedPath: storedPath itself when that file exists and
// the path is absolute. Otherwise the path's trailing parts are tried below the folder, the
// longest first ("a/b/c.dxf", "b/c.dxf", "c.dxf"), so that a relative path is taken relative to
// the project and a moved project finds its drawings in the same places relative to itself; the
// first file that exists is taken. Parts "." and ".." are never joined, so the result always lies
// below the folder. storedPath unchanged when nothing is found or the folder is empty.
QString LocateMovedFile(const QString& storedPath, const QString& folder);
