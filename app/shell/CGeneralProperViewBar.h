#pragma once
// The node-properties pane "节点属性": the general properties (file, original sheet, frame size,
// drawing scale, the other drawings of the same number) and the title-block fields of the drawing behind the row selected in the
// product-structure or summary-BOM view. The views fill it; it remembers what it was built for
// (PaneKey) so that switching back to the same view does not build it again.
#include "app/shell/GeneralPropertiesPane.h"
#include "app/shell/PaneKey.h"
#include "platform/Variant.h"

#include <QStringList>
#include <QWidget>

#include <vector>

class CProportionList;
class CTablePrototype;
class PropertyGrid;

class CGeneralProperViewBar : public QWidget, public GeneralPropertiesPane {
    Q_OBJECT
public:
    // Item numbers of the grid.
    enum : int {
        GROUP_GENERAL = 10,
        PROP_FILE_NAME = 11,
        PROP_ORIGINAL_SHEET = 12,
        PROP_WIDTH = 13,
        PROP_HEIGHT = 14,
        PROP_SCALE = 15,
        // The other drawings of the node's number, merged into it (only while there are any).
        PROP_MERGED_FILES = 16,
        GROUP_TITLE = 20,
        // The title-block field i is item PROP_TITLE_FIRST + i.
        PROP_TITLE_FIRST = 21,
    };

    explicit CGeneralProperViewBar(QWidget* parent = nullptr);

    // The drawing scale offers the scales of the project's list: metric ones (":") for a nonzero
    // units system, inch ones ("=") for 0. Nothing happens for the key of the previous call; a
    // null list forgets the key.
    void FillFieldOptions(const PaneKey& projectKey, const CProportionList* proportions, int unitsSystem);
    // Builds the title group "标题属性" again for the prototype: one read-only item per field,
    // named by its label (its name when the label is empty). Nothing happens for the key of the
    // previous call; a null prototype leaves no title group (and the null key).
    void ShowTitleProperties(const CTablePrototype* prototype, const PaneKey& key);
    // The values, in item order, into the general or the title group; items beyond the values
    // keep theirs; null or no values empty every item of the group.
    void SetGeneralValues(const std::vector<platform::Variant>* values);
    void SetTitleValues(const std::vector<platform::Variant>* values);
    // The other drawings of the shown node's number, which the product structure merged into it:
    // one item after the general values that names them; none when there are none.
    void SetMergedDrawings(const QStringList& files);
    // Forgets everything shown: the project it belonged to is going away.
    void ClearProperties() override;

    PropertyGrid* Grid() const { return m_pGrid; }

protected:
    bool event(QEvent* event) override;

private:
    void SetGroupValues(int group, const std::vector<platform::Variant>* values);

    PropertyGrid* m_pGrid = nullptr;
    PaneKey m_projectKey;
    PaneKey m_titleKey;
};
