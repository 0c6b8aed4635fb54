#pragma once
// Small value types shared by the grid control and its cells.
#include <QColor>
#include <QPoint>
#include <QString>

#include <cstdint>
#include <optional>

// State bits of a grid cell.
namespace GridState {
constexpr unsigned Focused = 0x0001;
constexpr unsigned Selected = 0x0002;
constexpr unsigned ReadOnly = 0x0008;
constexpr unsigned Modified = 0x0080;
} // namespace GridState

// The colour value that means "the grid's default colour".
constexpr std::uint32_t kDefaultColorRef = 0xFF000000u;

// A colour given as 0x00BBGGRR (the form the views' colour constants are written in); the
// default-colour value gives an invalid QColor, which the grid reads as "use the default".
QColor ColorFromColorRef(std::uint32_t ref);
// The 0x00BBGGRR form of a colour; an invalid colour gives kDefaultColorRef.
std::uint32_t ColorRefFromColor(const QColor& colour);

// One cell position; (-1, -1) is no cell.
struct GridCellId {
    int row = -1;
    int col = -1;
    bool IsValid() const { return row >= 0 && col >= 0; }
    friend bool operator==(const GridCellId&, const GridCellId&) = default;
};

// What InsertTreeItem and SetItem write into a cell: only the fields that are set.
struct GridItem {
    std::optional<QString> text;
    std::optional<int> image;
    std::optional<QColor> bkColour;
    std::optional<QColor> fgColour;
    std::optional<unsigned> state;
    std::optional<bool> standIn;   // the text stands in for a missing value (GridCell::IsStandIn)
};

// How an in-place edit was started: by the left mouse button, or by a key (with the text it types).
struct GridEditRequest {
    bool byMouse = false;
    QPoint point;   // the mouse position (control coordinates) for a mouse edit
    int key = 0;    // Qt::Key for a key edit
    QString text;   // the text the key types, possibly empty
};
