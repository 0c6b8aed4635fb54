#pragma once
// The extraction configuration: the ordered information tables to find in every drawing frame,
// stored in "QuorelDelvanConfig.xml" of a configuration set and, as its own copy, in a project.
// Every lookup takes the first table that fits, so the order matters.
#include "core/extraction/CQuorelTableConfig.h"
#include "core/model/CQuorelObject.h"

#include <QString>
#include <vector>

// Difference bits of CQuorelDelvanConfig::Compare.
enum : unsigned long {
    CONFIG_DIFF_LABELS = 0x01,      // only field labels of some tables differ
    CONFIG_DIFF_NAMES = 0x02,       // only the names of some tables differ
    CONFIG_DIFF_TABLE_COUNT = 0x04,
    CONFIG_DIFF_TABLE = 0x08,       // a table differs in more than its name or labels
};

class CQuorelDelvanConfig : public CQuorelObject {
    QD_DECLARE_RUNTIME_CLASS(CQuorelDelvanConfig)
public:
    CQuorelDelvanConfig() = default;
    CQuorelDelvanConfig(const CQuorelDelvanConfig&) = default;
    CQuorelDelvanConfig& operator=(const CQuorelDelvanConfig&) = default;

    int GetTableConfigsCount() const { return static_cast<int>(m_cTableConfigs.size()); }
    // Table i; an index outside the list is a programming error (std::out_of_range).
    CQuorelTableConfig& GetTableConfigAt(int index) { return m_cTableConfigs.at(static_cast<std::size_t>(index)); }
    const CQuorelTableConfig& GetTableConfigAt(int index) const { return m_cTableConfigs.at(static_cast<std::size_t>(index)); }
    std::vector<CQuorelTableConfig>& TableConfigs() { return m_cTableConfigs; }
    const std::vector<CQuorelTableConfig>& TableConfigs() const { return m_cTableConfigs; }

    // The first table of that name (letter case ignored); else the first property table, active
    // or not; else null.
    CQuorelTableConfig* GetQuorelTableConfig(const QString& name);

    // Empties the list; mode 1 then appends the built-in title block and detail list. 1.
    int Initial(int mode);

    // 0 when both are the same, else the CONFIG_DIFF_* bits.
    unsigned long Compare(const CQuorelDelvanConfig& other) const;

    // Reads "QuorelDelvanConfig.xml" of the configuration set (the current one when empty).
    // 1 when the file was read or is missing; an empty configuration then takes the built-in
    // tables. 0 when the file exists but does not parse: the configuration is left as it was,
    // so that the user's file is not later overwritten by defaults.
    int Load(const QString& industry);
    // Writes the file, creating the set's folder. 1, or 0 when it could not be written (an
    // existing file then stays as it was).
    int Save(const QString& industry);

    int SaveToXML(pugi::xml_document& doc, pugi::xml_node parent, int level) override;
    int LoadFromXML(pugi::xml_node node, CDelvanContex* contex, void* data) override;

private:
    std::vector<CQuorelTableConfig> m_cTableConfigs;
};
