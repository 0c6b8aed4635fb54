#pragma once
// One information table to find inside every drawing frame: where it lies relative to the frame's
// inner border, whether it is a block of single cells (a property table such as the title block)
// or a list of rows (a detail list), its fields, and how the texts of one cell are joined.
// Lengths are millimetres of the sheet at 1:1, x to the right and y upward.
#include "core/extraction/CQuorelField.h"
#include "core/extraction/CTablePrototype.h"

#include <QString>
#include <cstdint>
#include <pugixml.hpp>
#include <vector>

// Flag bits of a table configuration.
enum : std::uint32_t {
    TABLE_SWITCHED_OFF = 0x01,
    TABLE_PROPERTY = 0x02,      // a block of single cells, each field with its own rectangle
    TABLE_TITLE = 0x04,         // with TABLE_PROPERTY: gives the drawing's key and declaration
    TABLE_DETAIL_LIST = 0x08,
    TABLE_SIGNATURE = 0x10,
    TABLE_ROWS_DOWNWARD = 0x20, // list rows run downward below the header (else upward above it)
    TABLE_SEGMENTED = 0x40,     // the list continues in segments side by side
    TABLE_NO_SEPARATOR = 0x80,  // cell texts are joined without MergeSeparator
};

// Difference bits of CQuorelTableConfig::Compare.
enum : unsigned long {
    TABLE_DIFF_FIELD_LABEL = 0x01,
    TABLE_DIFF_NAME = 0x02,
    TABLE_DIFF_FLAG = 0x04,
    TABLE_DIFF_PLACE = 0x08,
    TABLE_DIFF_HEIGHTS = 0x10,
    TABLE_DIFF_FIELD_COUNT = 0x20,
    TABLE_DIFF_FIELD = 0x40,
    TABLE_DIFF_SEPARATOR = 0x80,
};

// Anchor corners of AlignMode; every other value acts as the lower right corner.
enum : unsigned {
    ALIGN_LOWER_RIGHT = 0,
    ALIGN_UPPER_RIGHT = 1,
    ALIGN_UPPER_LEFT = 3,
    ALIGN_LOWER_LEFT = 4,
};

class CQuorelTableConfig {
public:
    CQuorelTableConfig() = default;
    explicit CQuorelTableConfig(const QString& name) : Name(name) {}
    virtual ~CQuorelTableConfig() = default;
    CQuorelTableConfig(const CQuorelTableConfig&) = default;
    CQuorelTableConfig& operator=(const CQuorelTableConfig&) = default;

    int IsActive() const { return (Flag & TABLE_SWITCHED_OFF) == 0; }
    int IsTitle() const { return static_cast<int>(Flag & TABLE_TITLE); }
    int IsDetailList() const { return static_cast<int>(Flag & TABLE_DETAIL_LIST); }
    int IsPropertyTable() const { return static_cast<int>(Flag & TABLE_PROPERTY); }

    // The columns of the table extracted for this configuration, one per field in order.
    void GetTablePrototype(CTablePrototype& prototype) const;

    // 0 when both are the same, else the TABLE_DIFF_* bits.
    unsigned long Compare(const CQuorelTableConfig& other) const;

    // The elements of the table under node, an element at depth level. 1.
    virtual int SaveToXML(pugi::xml_document& doc, pugi::xml_node node, int level) const;
    // Reads the elements of node; values without an element keep what the object holds, the
    // fields are replaced. 1.
    virtual int LoadFromXML(pugi::xml_node node);

    QString Name = QStringLiteral("New");
    std::uint32_t Flag = 0;
    unsigned AlignMode = ALIGN_LOWER_RIGHT;
    std::uint16_t RotateAngle = 0; // nonzero: the table stands upright, turned 90 degrees
    double XOffset = 0.0;          // the base point relative to the anchor corner
    double YOffset = 0.0;
    double TitleHeight = 0.0;      // header row of a list table
    double ItemHeight = 7.0;       // one row of a list table
    int FixItemNum = -1;           // rows per segment as the settings record it; -1 not set
    QString MergeSeparator = QStringLiteral(" ");
    std::vector<CQuorelField> Fields;
};
