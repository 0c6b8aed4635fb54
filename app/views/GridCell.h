#pragma once
// A text cell of GridCtrl: text, image, colours and state, and how it draws, measures, edits and
// reacts to a click. Derived cells change these through the virtual operations.
#include "app/views/GridTypes.h"

#include <QColor>
#include <QRect>
#include <QSize>
#include <QString>

class CTreeCell;
class GridCtrl;
class QFontMetrics;
class QPainter;

class GridCell {
public:
    GridCell();
    virtual ~GridCell();
    GridCell(const GridCell&) = delete;
    GridCell& operator=(const GridCell&) = delete;

    const QString& Text() const { return m_text; }
    // A new text is the cell's value unless SetStandIn says otherwise afterwards.
    void SetText(const QString& text)
    {
        m_text = text;
        m_standIn = false;
    }
    // A stand-in text is shown in place of a value the row lacks (a drawing's file where it has no
    // number): it tells rows apart on screen but is no data, so reports leave the cell empty.
    bool IsStandIn() const { return m_standIn; }
    void SetStandIn(bool standIn) { m_standIn = standIn; }
    int Image() const { return m_image; }
    void SetImage(int image) { m_image = image; }
    // An invalid colour means the grid's default for the cell's kind (fixed or not).
    QColor BackColour() const { return m_back; }
    void SetBackColour(const QColor& colour) { m_back = colour; }
    QColor TextColour() const { return m_fore; }
    void SetTextColour(const QColor& colour) { m_fore = colour; }
    unsigned State() const { return m_state; }
    virtual void SetState(unsigned state) { m_state = state; }
    bool IsSelected() const { return (m_state & GridState::Selected) != 0; }
    bool IsFocused() const { return (m_state & GridState::Focused) != 0; }

    GridCtrl* Grid() const { return m_grid; }
    void SetGrid(GridCtrl* grid) { m_grid = grid; }

    // Called by the grid whenever the cell is placed at (row, col).
    virtual void SetCoords(int row, int col);
    // Draws the cell into rect (control coordinates); erase fills the background first.
    virtual bool Draw(QPainter& painter, int row, int col, QRect rect, bool erase);
    // The size the cell needs to show its content whole.
    virtual QSize CellExtent(const QFontMetrics& metrics) const;
    // Starts an in-place edit over rect; true when an editor was opened.
    virtual bool StartEdit(int row, int col, QRect rect, const GridEditRequest& request);
    // A completed click of the left button on the cell (point in control coordinates).
    virtual void OnClick(int row, int col, const QRect& rect, QPoint point);
    // The tree part of a tree cell; plain cells have none.
    virtual CTreeCell* TreePart() { return nullptr; }
    const CTreeCell* TreePart() const { return const_cast<GridCell*>(this)->TreePart(); }

    // The frame around the focus cell.
    void DrawFocusFrame(QPainter& painter, const QRect& rect) const;

    // Copies content, colours and state, then the derived cell's extra part (CopyExtra).
    void Assign(const GridCell& other);

    // Space between the cell's edge and its content.
    static constexpr int kMargin = 3;

protected:
    virtual void CopyExtra(const GridCell& other);

    bool IsFixedCell(int row, int col) const;
    QColor EffectiveBackColour(int row, int col) const;
    QColor EffectiveTextColour(int row, int col) const;
    void FillBackground(QPainter& painter, int row, int col, const QRect& rect) const;
    // The image (from the grid's image list) and the text, left to right inside rect.
    void DrawImageAndText(QPainter& painter, int row, int col, const QRect& rect) const;
    int ImageWidth() const;

private:
    QString m_text;
    int m_image = -1;
    QColor m_back;
    QColor m_fore;
    unsigned m_state = 0;
    bool m_standIn = false;
    GridCtrl* m_grid = nullptr;
};
