/*
 * Shows named values in a two-column tree above a description pane and lets the user edit them in
 * place. Callers address rows by number: m_items leads from the number to the tree item, and the
 * item's roles in column 0 hold the rest of its state. A user's edit runs from the delegate's
 * editor through setModelData to CommitEdit, which stores the text, marks the row as modified and
 * emits propertyChanged. SetValue is the way in for the program: it clears the mark and emits
 * nothing.
 */
#include "app/shell/PropertyGrid.h"

#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QStyledItemDelegate>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// Item roles of column 0.
enum : int {
    // Numbers above Qt::UserRole keep clear of the roles Qt itself uses for text, font and tips.
    DataRole = Qt::UserRole + 1,
    EditingRole,
    OptionsRole,
    DescriptionRole,
    ModifiedRole,
    GroupRole,
};

constexpr int kNameColumn = 0;
constexpr int kValueColumn = 1;

// The roles are kept in the name column only, so an index from the value column must first be
// taken to its sibling there.
PropertyGrid::Editing EditingOf(const QModelIndex& index)
{
    return static_cast<PropertyGrid::Editing>(index.siblingAtColumn(kNameColumn).data(EditingRole).toInt());
}

// Makes the editors of the value column and hands the user's text to the grid.
class ValueDelegate : public QStyledItemDelegate {
public:
    ValueDelegate(PropertyGrid& grid, QTreeWidget& tree) : QStyledItemDelegate(&tree), m_grid(grid), m_tree(tree) {}

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex& index) const override
    {
        // No editor means no editing, so the name column stays fixed even though item flags cover
        // the whole row.
        if (index.column() != kValueColumn)
            return nullptr;
        const QStringList options = index.siblingAtColumn(kNameColumn).data(OptionsRole).toStringList();
        switch (EditingOf(index)) {
        case PropertyGrid::Editing::Text: {
            auto* edit = new QLineEdit(parent);
            edit->setFrame(false);
            return edit;
        }
        case PropertyGrid::Editing::EditableList:
        case PropertyGrid::Editing::FixedList: {
            auto* combo = new QComboBox(parent);
            const bool editable = EditingOf(index) == PropertyGrid::Editing::EditableList;
            combo->setEditable(editable);
            combo->addItems(options);
            // A choice from a fixed list is taken at once; a typed text when the user leaves it.
            if (editable)
                return combo;
            // The activated signal comes only from a choice by the user, so filling the combo in
            // setEditorData does not commit anything.
            QObject::connect(combo, &QComboBox::activated, combo, [this, combo] {
                // createEditor is const but the delegate's signals are not, hence the cast. The
                // commit must come before the close, because setModelData reads the text from the
                // combo.
                auto* self = const_cast<ValueDelegate*>(this);
                emit self->commitData(combo);
                emit self->closeEditor(combo);
            });
            return combo;
        }
        case PropertyGrid::Editing::ReadOnly:
            break;
        }
        return nullptr;
    }

    void setEditorData(QWidget* editor, const QModelIndex& index) const override
    {
        const QString value = index.data(Qt::DisplayRole).toString();
        if (auto* edit = qobject_cast<QLineEdit*>(editor)) {
            edit->setText(value);
            edit->selectAll();
        } else if (auto* combo = qobject_cast<QComboBox*>(editor)) {
            // A value that is not among the options gives -1 and selects nothing; an editable
            // combo still shows it through setEditText.
            const int at = combo->findText(value);
            if (at >= 0)
                combo->setCurrentIndex(at);
            if (combo->isEditable())
                combo->setEditText(value);
        }
    }

    // A read-only value is drawn in the normal text colour, so that it reads as well as any other:
    // only its name looks disabled.
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        if (index.column() == kValueColumn)
            option->state |= QStyle::State_Enabled;
    }

    // Leaves the model argument unused: CommitEdit compares the new text with the old one, so
    // nothing may be written before it runs.
    void setModelData(QWidget* editor, QAbstractItemModel*, const QModelIndex& index) const override
    {
        QString text;
        if (auto* edit = qobject_cast<QLineEdit*>(editor))
            text = edit->text();
        else if (auto* combo = qobject_cast<QComboBox*>(editor))
            text = combo->currentText();
        else
            return;
        if (QTreeWidgetItem* item = m_tree.itemFromIndex(index))
            m_grid.CommitEdit(item, text);
    }

private:
    PropertyGrid& m_grid;
    QTreeWidget& m_tree;
};

} // namespace

PropertyGrid::PropertyGrid(QWidget* parent) : QWidget(parent)
{
    m_pTree = new QTreeWidget(this);
    m_pTree->setObjectName(QStringLiteral("PropertyTree"));
    m_pTree->setColumnCount(2);
    m_pTree->setHeaderHidden(true);
    m_pTree->setRootIsDecorated(true);
    m_pTree->setAlternatingRowColors(false);
    m_pTree->setUniformRowHeights(true);
    m_pTree->setSelectionMode(QAbstractItemView::SingleSelection);
    m_pTree->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::SelectedClicked
                             | QAbstractItemView::EditKeyPressed);
    // Names and values share the width; long values are cut, their whole text is the tip.
    m_pTree->header()->setSectionResizeMode(QHeaderView::Stretch);
    // The stretched columns always fill the width exactly, so there is nothing to scroll to.
    m_pTree->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // A view does not take ownership of its delegate; the tree passed to the constructor becomes
    // its parent and deletes it.
    m_pTree->setItemDelegate(new ValueDelegate(*this, *m_pTree));

    m_pDescription = new QLabel(this);
    m_pDescription->setObjectName(QStringLiteral("PropertyDescription"));
    m_pDescription->setWordWrap(true);
    m_pDescription->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // Room for three lines keeps the tree from changing height between short descriptions.
    m_pDescription->setMinimumHeight(3 * fontMetrics().height());
    m_pDescription->setFrameStyle(QFrame::StyledPanel | QFrame::Plain);
    // Descriptions are shown as written; automatic detection could take angle brackets in them for
    // markup.
    m_pDescription->setTextFormat(Qt::PlainText);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    layout->addWidget(m_pTree, 1);
    layout->addWidget(m_pDescription);
    setFocusProxy(m_pTree);

    connect(m_pTree, &QTreeWidget::currentItemChanged, this,
            [this](QTreeWidgetItem* item) { ShowDescription(item); });
    // A click on a property's name edits its value, as a click on the value does.
    connect(m_pTree, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* item, int column) {
        // Only the name column is handled here, since clicks on values are covered by the edit
        // triggers. Group rows have a number too but no value to edit.
        if (column == kNameColumn && item && !item->data(kNameColumn, GroupRole).toBool())
            BeginEdit(item->data(kNameColumn, DataRole).toInt());
    });
}

// Gives null for an unknown number; the accessors then return an empty result and the setters do
// nothing.
QTreeWidgetItem* PropertyGrid::Item(int data) const
{
    return m_items.value(data, nullptr);
}

void PropertyGrid::AddGroup(int data, const QString& name)
{
    // The tree is given as parent at once because spanning and expanding, set below, work only on
    // an item that is already in a tree.
    auto* item = new QTreeWidgetItem(m_pTree);
    item->setText(kNameColumn, name);
    item->setData(kNameColumn, DataRole, data);
    item->setData(kNameColumn, GroupRole, true);
    // Enabled alone: a group can be opened and closed but neither selected nor edited.
    item->setFlags(Qt::ItemIsEnabled);
    QFont bold = item->font(kNameColumn);
    bold.setBold(true);
    item->setFont(kNameColumn, bold);
    item->setFirstColumnSpanned(true);
    item->setExpanded(true);
    // A number given twice names the item added first, as it did when the items were searched.
    m_items.insert(data, m_items.value(data, item));
}

void PropertyGrid::RemoveItem(int data)
{
    QTreeWidgetItem* item = Item(data);
    if (!item)
        return;
    std::vector<QTreeWidgetItem*> pending{item};
    // Takes the whole subtree out of m_items before the delete, which also destroys the children;
    // otherwise their numbers would lead to freed items.
    while (!pending.empty()) {
        QTreeWidgetItem* current = pending.back();
        pending.pop_back();
        const int number = current->data(kNameColumn, DataRole).toInt();
        // With a number given twice, the map holds the first item. Removing the second must not
        // take the first one's entry away.
        if (m_items.value(number) == current)
            m_items.remove(number);
        for (int i = 0; i < current->childCount(); ++i)
            pending.push_back(current->child(i));
    }
    delete item;
}

void PropertyGrid::AddProperty(int groupData, int data, const QString& name, const QString& description,
                               Editing editing)
{
    AddProperties(groupData, {{data, name, description, editing, true}});
}

void PropertyGrid::AddProperties(int groupData, const std::vector<Property>& properties)
{
    // The items are made whole before the tree gets them, all at once: the tree hears of one
    // insertion instead of one per item and property.
    QList<QTreeWidgetItem*> items;
    items.reserve(static_cast<qsizetype>(properties.size()));
    for (const Property& property : properties) {
        auto* item = new QTreeWidgetItem;
        item->setText(kNameColumn, property.name);
        item->setData(kNameColumn, DataRole, property.data);
        item->setData(kNameColumn, EditingRole, static_cast<int>(property.editing));
        item->setData(kNameColumn, DescriptionRole, property.description);
        item->setToolTip(kNameColumn, property.description);
        // Keeps an existing entry for a repeated number, so the later row is shown but cannot be
        // reached by number.
        m_items.insert(property.data, m_items.value(property.data, item));
        // SetFlags reads EditingRole, so that role must be set before this call.
        SetFlags(item, property.enabled);
        items << item;
    }
    // A negative or unknown group number puts the properties at the top level.
    QTreeWidgetItem* group = groupData >= 0 ? Item(groupData) : nullptr;
    if (group) {
        group->addChildren(items);
        group->setExpanded(true);
    } else {
        m_pTree->addTopLevelItems(items);
    }
}

// Lists direct children only, in tree order. A negative number lists the top level, groups
// included; an unknown one gives an empty list.
std::vector<int> PropertyGrid::Children(int groupData) const
{
    std::vector<int> children;
    if (groupData < 0) {
        for (int i = 0; i < m_pTree->topLevelItemCount(); ++i)
            children.push_back(m_pTree->topLevelItem(i)->data(kNameColumn, DataRole).toInt());
    } else if (const QTreeWidgetItem* group = Item(groupData)) {
        for (int i = 0; i < group->childCount(); ++i)
            children.push_back(group->child(i)->data(kNameColumn, DataRole).toInt());
    }
    return children;
}

QString PropertyGrid::Name(int data) const
{
    const QTreeWidgetItem* item = Item(data);
    return item ? item->text(kNameColumn) : QString();
}

QString PropertyGrid::Description(int data) const
{
    const QTreeWidgetItem* item = Item(data);
    return item ? item->data(kNameColumn, DescriptionRole).toString() : QString();
}

// Emits no propertyChanged, so a handler of that signal may call this without setting off another
// round.
void PropertyGrid::SetValue(int data, const QString& value)
{
    QTreeWidgetItem* item = Item(data);
    if (!item)
        return;
    // Only what changes is given to the tree: a title block of many fields is filled quickly.
    if (item->text(kValueColumn) != value) {
        item->setText(kValueColumn, value);
        item->setToolTip(kValueColumn, value);
    }
    // The mark is cleared even when the text was already equal, since the value now comes from the
    // program.
    if (IsModified(data))
        MarkModified(item, false);
}

QString PropertyGrid::Value(int data) const
{
    const QTreeWidgetItem* item = Item(data);
    return item ? item->text(kValueColumn) : QString();
}

// The options are read when an editor is created, so a new list shows at the next edit and not in
// a combo that is already open.
void PropertyGrid::SetOptions(int data, const QStringList& options)
{
    if (QTreeWidgetItem* item = Item(data))
        item->setData(kNameColumn, OptionsRole, options);
}

QStringList PropertyGrid::Options(int data) const
{
    const QTreeWidgetItem* item = Item(data);
    return item ? item->data(kNameColumn, OptionsRole).toStringList() : QStringList();
}

void PropertyGrid::SetItemEnabled(int data, bool enabled)
{
    QTreeWidgetItem* item = Item(data);
    // Groups are left out because SetFlags would make them selectable.
    if (!item || item->data(kNameColumn, GroupRole).toBool())
        return;
    SetFlags(item, enabled);
}

void PropertyGrid::SetFlags(QTreeWidgetItem* item, bool enabled)
{
    // Builds the flags from nothing, which also drops an item's default ones for dragging,
    // dropping and checking. An enabled read-only row ends up selectable and enabled; only an
    // enabled row of another kind becomes editable.
    Qt::ItemFlags flags = Qt::ItemIsSelectable;
    if (enabled)
        flags |= Qt::ItemIsEnabled;
    if (enabled && static_cast<Editing>(item->data(kNameColumn, EditingRole).toInt()) != Editing::ReadOnly)
        flags |= Qt::ItemIsEditable;
    item->setFlags(flags);
}

bool PropertyGrid::IsItemEnabled(int data) const
{
    const QTreeWidgetItem* item = Item(data);
    return item && (item->flags() & Qt::ItemIsEnabled);
}

bool PropertyGrid::IsModified(int data) const
{
    const QTreeWidgetItem* item = Item(data);
    return item && item->data(kNameColumn, ModifiedRole).toBool();
}

// The role in the name column is what IsModified reads; the bold value only shows it.
void PropertyGrid::MarkModified(QTreeWidgetItem* item, bool modified)
{
    item->setData(kNameColumn, ModifiedRole, modified);
    QFont font = item->font(kValueColumn);
    font.setBold(modified);
    item->setFont(kValueColumn, font);
}

void PropertyGrid::SetDescriptionVisible(bool visible)
{
    m_pDescription->setVisible(visible);
}

bool PropertyGrid::BeginEdit(int data)
{
    QTreeWidgetItem* item = Item(data);
    if (!item || !(item->flags() & Qt::ItemIsEditable))
        return false;
    // Making the row current first brings its description into the pane through
    // currentItemChanged.
    m_pTree->setCurrentItem(item, kValueColumn);
    m_pTree->editItem(item, kValueColumn);
    // The outcome is found by looking for an open editor, so this is also false while the grid is
    // not visible on screen.
    return Editor() != nullptr;
}

QWidget* PropertyGrid::Editor() const
{
    // The view creates its editors as direct children of the viewport. Hidden ones are passed over
    // because a closed editor is hidden first and deleted later.
    for (QWidget* child : m_pTree->viewport()->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
        if (child->isVisible() && (qobject_cast<QLineEdit*>(child) || qobject_cast<QComboBox*>(child)))
            return child;
    return nullptr;
}

void PropertyGrid::CommitEdit(QTreeWidgetItem* item, const QString& text)
{
    // Opening an editor and leaving it without a change neither marks the row nor emits a signal.
    if (!item || text == item->text(kValueColumn))
        return;
    const int data = item->data(kNameColumn, DataRole).toInt();
    item->setText(kValueColumn, text);
    MarkModified(item, true);
    // Comes last, with the number read beforehand: a handler may remove the row, and the item is
    // not touched after this.
    emit propertyChanged(data, text);
}

void PropertyGrid::ShowDescription(QTreeWidgetItem* item)
{
    // There is no current item once the tree has been emptied, so an old description must not
    // stay.
    if (!item) {
        m_pDescription->clear();
        return;
    }
    const QString description = item->data(kNameColumn, DescriptionRole).toString();
    // The name heads the pane, and a row without a description shows its name alone.
    m_pDescription->setText(description.isEmpty() ? item->text(kNameColumn)
                                                  : item->text(kNameColumn) + QLatin1Char('\n') + description);
}
