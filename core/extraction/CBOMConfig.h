#pragma once
// The BOM definitions of a configuration set, one file per definition in its "BOMs" folder, named
// after the definition. A set without definition files has the four built-in definitions.
#include "core/extraction/CBomDefine.h"
#include "core/model/CQuorelObject.h"

#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

class CReport;

class CBOMConfig : public CQuorelObject {
    QD_DECLARE_RUNTIME_CLASS(CBOMConfig)
public:
    CBOMConfig() = default;
    // Deep copies; null entries are skipped.
    CBOMConfig(const CBOMConfig& other);
    CBOMConfig& operator=(const CBOMConfig& other);
    ~CBOMConfig() override;

    void Clear();
    int GetBomDefineCount() const { return static_cast<int>(m_cBomDefines.size()); }
    // Definition i, or null outside the list.
    CBomDefine* GetBomDefineAt(int index) const;
    // The first definition of that name, letter case ignored, or null.
    CBomDefine* GetBomDefineFromName(const QString& name) const;
    // Appends a definition; the list owns it.
    void AddBomDefine(std::unique_ptr<CBomDefine> definition);
    // Removes and deletes definition i; false outside the list.
    bool RemoveBomDefineAt(int index);

    // 0 when alike; 2 for another length or a pair of definitions that differs in what a generated
    // BOM shows; else 1 when some pair differs only in names, descriptions or view settings.
    unsigned long Compare(const CBOMConfig& other) const;

    // Mode 1: the four built-in definitions replace the list. Other modes change nothing. 1.
    int Initial(int mode);

    // Reads the definition files of the set (the current one when empty) in file-name order. A file
    // that does not parse is skipped and recorded in the report (when given); the others load.
    // Without any readable definition file the list holds the built-in definitions. 1; 0 for a set
    // name that is no plain folder name (the list then holds the built-in definitions).
    int Load(const QString& industry, CReport* report = nullptr);
    // Writes one file per definition, creating the folder, and deletes the files of definitions
    // read by Load from this folder that are no longer in the list. A file that exists but does
    // not parse is never overwritten. 1 when every definition was written; 0 when one could not
    // be (a name that is no plain file name, a protected or unwritable file, a bad set name).
    int Save(const QString& industry, CReport* report = nullptr);

    // Takes a handle for itself, then for every definition in list order.
    void AssignHandle(CQuorelProject* project, int renew) override;
    int SaveToXML(pugi::xml_document& doc, pugi::xml_node parent, int level) override;
    int LoadFromXML(pugi::xml_node node, CDelvanContex* contex, void* data) override;

    // The folder a definition file would be written to for the set; empty for a bad set name.
    static QString BomFolder(const QString& industry);
    // True when the name can stand as a file name inside the folder.
    static bool IsPlainFileName(const QString& name);

private:
    std::vector<std::unique_ptr<CBomDefine>> m_cBomDefines;
    // The folder and file names of the definitions last read or written there, so that a save
    // deletes only files that were definitions of this list.
    QString m_strKnownFolder;
    QStringList m_knownFiles;
};
