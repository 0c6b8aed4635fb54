/*
 * Fills a property grid with the general and title-block values of one drawing. The constructor
 * builds the fixed general rows once, while scale options and title rows are built again when the
 * PaneKey they are asked for changes. Values then go in by position through SetGroupValues, so
 * ShowTitleProperties has to build the title rows before SetTitleValues can reach them.
 * ClearProperties empties the pane and resets both keys, which makes the next call build again.
 */
#include "app/shell/CGeneralProperViewBar.h"

#include "app/shell/DrawingPropertyRows.h"
#include "app/shell/PaneFont.h"
#include "app/shell/PropertyGrid.h"
#include "app/shell/ShownFields.h"
#include "core/config/CProportionList.h"
#include "core/extraction/CTablePrototype.h"
#include "core/model/CResourceString.h"

#include <QDir>
#include <QEvent>
#include <QVBoxLayout>

// The shared rows are numbered from the file name's item on.
static_assert(CGeneralProperViewBar::PROP_SCALE == CGeneralProperViewBar::PROP_FILE_NAME + kDrawingFramePropertyRows - 1);

CGeneralProperViewBar::CGeneralProperViewBar(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("GeneralProperViewBar"));
    m_pGrid = new PropertyGrid(this);
    m_pGrid->setObjectName(QStringLiteral("NodePropGrid"));
    m_pGrid->setFont(PaneFont::Font());
    const CResourceString general(180, QStringLiteral("基本属性"));
    m_pGrid->AddGroup(GROUP_GENERAL, general.Text());
    // The static_assert above ties this to the enum: the five rows take items 11 to 15, so a row
    // added to the shared table needs a new number here as well.
    AddDrawingPropertyRows(*m_pGrid, GROUP_GENERAL, PROP_FILE_NAME, kDrawingFramePropertyRows);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_pGrid);
    setFocusProxy(m_pGrid);
}

void CGeneralProperViewBar::FillFieldOptions(const PaneKey& projectKey, const CProportionList* proportions,
                                             int unitsSystem)
{
    if (!proportions) {
        // The options stay in the grid; resetting the key makes the next call with a list fill
        // them again.
        m_projectKey = PaneKey();
        return;
    }
    if (projectKey == m_projectKey)
        return;
    m_projectKey = projectKey;
    // A scale named "1:2" is offered for units system 1 and left out for 0, which keeps the names
    // containing "=".
    const QChar kind = unitsSystem != 0 ? QLatin1Char(':') : QLatin1Char('=');
    QStringList names;
    for (const CDrawingProportion& proportion : proportions->Proportions())
        if (proportion.Name.contains(kind))
            names << proportion.Name;
    m_pGrid->SetOptions(PROP_SCALE, names);
}

void CGeneralProperViewBar::ShowTitleProperties(const CTablePrototype* prototype, const PaneKey& key)
{
    if (key == m_titleKey)
        return;
    m_titleKey = prototype ? key : PaneKey();
    // The old group goes first because the new one uses the same item numbers.
    m_pGrid->RemoveItem(GROUP_TITLE);
    if (!prototype)
        return;
    const CResourceString title(181, QStringLiteral("标题属性"));
    m_pGrid->AddGroup(GROUP_TITLE, title.Text());
    std::vector<PropertyGrid::Property> fields;
    const int shown = ShownFieldCount(title.Text(), prototype->GetSize());
    fields.reserve(static_cast<std::size_t>(shown));
    for (int i = 0; i < shown; ++i) {
        const CDrawingInfoField& field = prototype->GetAt(i);
        const QString name = field.Label.isEmpty() ? field.Name : field.Label;
        // Field 3 becomes item 24, so a field's index can be worked back from its item number.
        fields.push_back({PROP_TITLE_FIRST + i, name, QString(), PropertyGrid::Editing::ReadOnly, false});
    }
    m_pGrid->AddProperties(GROUP_TITLE, fields);
}

void CGeneralProperViewBar::SetGeneralValues(const std::vector<platform::Variant>* values)
{
    SetGroupValues(GROUP_GENERAL, values);
}

void CGeneralProperViewBar::SetTitleValues(const std::vector<platform::Variant>* values)
{
    SetGroupValues(GROUP_TITLE, values);
}

void CGeneralProperViewBar::SetMergedDrawings(const QStringList& files)
{
    if (files.isEmpty()) {
        m_pGrid->RemoveItem(PROP_MERGED_FILES);
        return;
    }
    if (!m_pGrid->HasItem(PROP_MERGED_FILES)) {
        const CResourceString name(41305, QStringLiteral("同图号图纸"));
        const CResourceString description(41306, QStringLiteral("图号与此节点相同、并入此节点的其他图纸文件"));
        m_pGrid->AddProperty(GROUP_GENERAL, PROP_MERGED_FILES, name.Text(), description.Text(),
                             PropertyGrid::Editing::ReadOnly);
        m_pGrid->SetItemEnabled(PROP_MERGED_FILES, false);
    }
    QStringList shown;
    for (const QString& file : files)
        shown << QDir::toNativeSeparators(file);
    // Two files read as "2: first path; second path".
    m_pGrid->SetValue(PROP_MERGED_FILES, QString::number(files.size()) + QStringLiteral(": ") + shown.join(QStringLiteral("; ")));
}

void CGeneralProperViewBar::SetGroupValues(int group, const std::vector<platform::Variant>* values)
{
    // Value i goes to the i-th child. The merged-files row is added after the five general rows,
    // so five general values leave it alone, while a null list empties it too.
    const std::vector<int> items = m_pGrid->Children(group);
    const bool none = !values || values->empty();
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (none)
            m_pGrid->SetValue(items[i], QString());
        else if (i < values->size())
            m_pGrid->SetValue(items[i], (*values)[i].ToString());
    }
}

void CGeneralProperViewBar::ClearProperties()
{
    SetGeneralValues(nullptr);
    SetMergedDrawings({});
    m_pGrid->RemoveItem(GROUP_TITLE);
    m_titleKey = PaneKey();
    m_projectKey = PaneKey();
}

bool CGeneralProperViewBar::event(QEvent* event)
{
    // The grid's font was set explicitly and is therefore renewed here by hand.
    if (event->type() == QEvent::ApplicationFontChange)
        m_pGrid->setFont(PaneFont::Font());
    return QWidget::event(event);
}
