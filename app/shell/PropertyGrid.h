#pragma once
// A grid of named values in groups, with a description area below: each property shows its name
// and its value; a value is read-only or edited with a line edit, an editable combo box (typed
// or chosen from its options) or a fixed combo box (chosen from its options only). Items are
// found by the number the caller gives them. A value the user changed is drawn bold (modified)
// until the program sets it again, and propertyChanged tells the owner.
#include <QHash>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <vector>

class QLabel;
class QTreeWidget;
class QTreeWidgetItem;

class PropertyGrid : public QWidget {
    Q_OBJECT
public:
    enum class Editing {
        ReadOnly,
        Text,
        EditableList,
        FixedList,
    };

    explicit PropertyGrid(QWidget* parent = nullptr);

    // A group at the end of the grid, expanded.
    void AddGroup(int data, const QString& name);
    // Removes the group or property with everything below it; an unknown number does nothing.
    void RemoveItem(int data);
    // A property at the end of the group (groupData < 0: at the top level of the grid). Empty,
    // enabled, not modified.
    void AddProperty(int groupData, int data, const QString& name, const QString& description, Editing editing);
    // Properties at the end of the group, in order, empty and not modified.
    struct Property {
        int data;
        QString name;
        QString description;
        Editing editing;
        bool enabled;
    };
    void AddProperties(int groupData, const std::vector<Property>& properties);
    bool HasItem(int data) const { return Item(data) != nullptr; }
    // The numbers of the items directly below the group, in order (groupData < 0: the top level).
    std::vector<int> Children(int groupData) const;
    QString Name(int data) const;
    QString Description(int data) const;

    // Shows the value; a modified mark goes.
    void SetValue(int data, const QString& value);
    QString Value(int data) const;
    void SetOptions(int data, const QStringList& options);
    QStringList Options(int data) const;
    void SetItemEnabled(int data, bool enabled);
    bool IsItemEnabled(int data) const;
    bool IsModified(int data) const;
    void SetDescriptionVisible(bool visible);

    // Opens the value's editor as a click does: false for read-only or disabled properties.
    bool BeginEdit(int data);
    // The editor open in the grid, or null.
    QWidget* Editor() const;

    QTreeWidget* Tree() const { return m_pTree; }
    QTreeWidgetItem* Item(int data) const;

    // Called by the editor with the text the user left in it: a changed text becomes the value,
    // marked modified, and propertyChanged is emitted.
    void CommitEdit(QTreeWidgetItem* item, const QString& text);

signals:
    void propertyChanged(int data, const QString& value);

private:
    void ShowDescription(QTreeWidgetItem* item);
    static void MarkModified(QTreeWidgetItem* item, bool modified);
    static void SetFlags(QTreeWidgetItem* item, bool enabled);

    QTreeWidget* m_pTree = nullptr;
    QLabel* m_pDescription = nullptr;
    // The items by their numbers: a title block of many fields is built and filled in time linear
    // in its fields.
    QHash<int, QTreeWidgetItem*> m_items;
};
