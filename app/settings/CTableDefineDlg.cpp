/*
 * Edits one summary table definition: its name, source table, grouping, five sum expressions,
 * displayed fields and filter. Opening the dialog copies the definition into the controls and into
 * a working filter and class list, and the field menus, nested dialogs and buttons change only
 * these. OK first checks the sum references, then the scripts, then the name, and writes the
 * definition back only when all of them pass. Sums are known by their position, so writing closes
 * the gaps left by empty boxes and renumbers the names that refer to them.
 */
#include "app/settings/CTableDefineDlg.h"

#include "app/settings/CBomTableSetDlg.h"
#include "app/settings/CCustomDlg.h"
#include "app/settings/CRenameDlg.h"
#include "app/shell/UserPrompts.h"
#include "core/config/MainUserPreference.h"
#include "core/extraction/CBomDefine.h"
#include "core/extraction/CQuorelDelvanConfig.h"
#include "core/model/CResourceString.h"
#include "core/model/CSharedGlobals.h"
#include "core/model/TextUtilities.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

// Fills in the "%s" placeholder by plain text replacement, so a "%" inside the name has no special
// meaning.
QString WithName(const CResourceString& text, const QString& name)
{
    return QString(text.Text()).replace(QStringLiteral("%s"), name);
}

// The "<<" buttons: button id, target and menu.
struct MenuButton {
    int id;
    int target;
    int menu;
};

// Ties each "<<" button to the box it fills and to the kind of menu it opens. Targets 1 to 5 are
// the sum boxes, and the button ids of Sum2 to Sum5 follow one another. BuildControls creates the
// buttons with these same ids; a button without an entry here opens no menu.
constexpr MenuButton kMenuButtons[] = {
    {CTableDefineDlg::IDC_CLASSIFY_MENU, CTableDefineDlg::kClassifyField, CTableDefineDlg::IDR_FIELD_MENU},
    {CTableDefineDlg::IDC_SUM1_MENU, 1, CTableDefineDlg::IDR_EXPRESSION_MENU},
    {CTableDefineDlg::IDC_SUM2_MENU, 2, CTableDefineDlg::IDR_EXPRESSION_MENU},
    {CTableDefineDlg::IDC_SUM2_MENU + 1, 3, CTableDefineDlg::IDR_EXPRESSION_MENU},
    {CTableDefineDlg::IDC_SUM2_MENU + 2, 4, CTableDefineDlg::IDR_EXPRESSION_MENU},
    {CTableDefineDlg::IDC_SUM2_MENU + 3, 5, CTableDefineDlg::IDR_EXPRESSION_MENU},
    {CTableDefineDlg::IDC_TABLE_FIELDS_MENU, CTableDefineDlg::kTableFields, CTableDefineDlg::IDR_DISPLAY_MENU},
};

const MenuButton* FindMenuButton(int id)
{
    for (const MenuButton& button : kMenuButtons)
        if (button.id == id)
            return &button;
    return nullptr;
}

// The name of a display item as the sum check reads it: the part after the first "/", without
// "/" at either end; an item without "/" is a name by itself.
QString ItemName(const QString& item)
{
    // Only the first "/" separates label and name: "Sum2/-Sum2-" gives "-Sum2-", and "A//B/" gives
    // "B" once the outer slashes are gone.
    const qsizetype slash = item.indexOf(u'/');
    QString name = slash < 0 ? item : item.mid(slash + 1);
    while (name.startsWith(u'/'))
        name.remove(0, 1);
    while (name.endsWith(u'/'))
        name.chop(1);
    return name;
}

// The text without the bracketed item; the comma before it goes with it, else the one after it.
QString RemoveItem(QString text, const QString& item)
{
    const QString bracketed = u'[' + item + u']';
    const qsizetype at = text.indexOf(bracketed);
    if (at < 0)
        return text;
    // Just one comma goes with the item, so the rest stays a proper list. In "[A],[B],[C]",
    // removing B cuts positions 3 to 6 and leaves "[A],[C]"; removing A has no comma before it, so
    // positions 0 to 3 go and "[B],[C]" remains.
    qsizetype from = at;
    qsizetype to = at + bracketed.size();
    if (from > 0 && text[from - 1] == u',')
        --from;
    else if (to < text.size() && text[to] == u',')
        ++to;
    return text.remove(from, to - from);
}

// The internal name of sum k, such as "-Sum3-". Display items end with it, and both the reference
// check and the renumbering search for exactly this form.
QString SumName(int k)
{
    return QStringLiteral("-Sum%1-").arg(k);
}

} // namespace

// The definition and the owner are borrowed, not owned. The controls have to be built before
// OnInitDialog, which fills them.
CTableDefineDlg::CTableDefineDlg(CBomDefine* definition, CBomTableSetDlg* owner, bool isNew, QWidget* parent)
    : QDialog(parent), m_pDefinition(definition), m_pOwner(owner), m_bNew(isNew)
{
    setObjectName(QString::number(IDD));
    setWindowTitle(QStringLiteral("汇总表定义"));
    BuildControls();
    OnInitDialog();
}

// Defined here, where CQuorelDelvanConfig is a complete type, as the unique_ptr holding the
// dialog's own configuration needs that to delete it.
CTableDefineDlg::~CTableDefineDlg() = default;

const QStringList& CTableDefineDlg::SumFields()
{
    static const QStringList fields = {QStringLiteral("-Type-"), SumName(1), SumName(2), SumName(3), SumName(4), SumName(5)};
    return fields;
}

const QStringList& CTableDefineDlg::Operators()
{
    static const QStringList operators = {"+", "-", "*", "/", "\\", "Mod", "^"};
    return operators;
}

// Creates the controls and connects them, but loads no data. Each control that is looked up later
// carries its id as object name, and findChild relies on it, so names and ids must stay in step.
void CTableDefineDlg::BuildControls()
{
    const auto named = [](QWidget* widget, int id) {
        widget->setObjectName(QString::number(id));
        return widget;
    };
    const auto menuButton = [this, &named](int id) {
        auto* button = new QPushButton(QStringLiteral("<<"), this);
        named(button, id);
        button->setMaximumWidth(36);
        connect(button, &QPushButton::clicked, this, [this, id] { ShowFieldMenu(id); });
        return button;
    };

    m_pName = new QLineEdit(this);
    named(m_pName, IDC_NAME);
    m_pSource = new QComboBox(this);
    named(m_pSource, IDC_SOURCE);
    m_pSource->setEditable(true);
    // Text typed into the editable box never becomes an entry of the list, which holds only the
    // tables of the configuration.
    m_pSource->setInsertPolicy(QComboBox::NoInsert);
    connect(m_pSource, &QComboBox::currentIndexChanged, this, &CTableDefineDlg::OnSourceChange);
    auto* filter = new QPushButton(QStringLiteral("过滤..."), this);
    named(filter, IDC_FILTER);
    connect(filter, &QPushButton::clicked, this, &CTableDefineDlg::OnFilter);

    auto* head = new QGridLayout;
    head->addWidget(new QLabel(QStringLiteral("表名称:"), this), 0, 0);
    head->addWidget(m_pName, 0, 1, 1, 2);
    head->addWidget(new QLabel(QStringLiteral("信息来源:"), this), 1, 0);
    head->addWidget(m_pSource, 1, 1);
    head->addWidget(filter, 1, 2);
    head->setColumnStretch(1, 1);

    // Grouping: by field contents or by user classes.
    auto* grouping = new QGroupBox(QStringLiteral("分类方式"), this);
    m_pByField = new QRadioButton(QStringLiteral("按字段内容分类"), grouping);
    named(m_pByField, IDC_BY_FIELD);
    m_pCustom = new QRadioButton(QStringLiteral("自定义分类"), grouping);
    named(m_pCustom, IDC_CUSTOM);
    auto* radios = new QButtonGroup(this);
    radios->addButton(m_pByField);
    radios->addButton(m_pCustom);
    connect(m_pByField, &QRadioButton::clicked, this, &CTableDefineDlg::OnClassifyByField);
    connect(m_pCustom, &QRadioButton::clicked, this, &CTableDefineDlg::OnCustomClassify);
    m_pFieldLabel = new QLabel(QStringLiteral("字段名:"), grouping);
    named(m_pFieldLabel, IDC_FIELD_LABEL);
    m_pClassifyField = new QLineEdit(grouping);
    named(m_pClassifyField, IDC_CLASSIFY_FIELD);
    // The button is created as a child of the dialog and moves into the group box when its row
    // joins that box's layout. Searches from the dialog still find it, as findChild also looks
    // through nested children.
    m_pClassifyMenu = menuButton(IDC_CLASSIFY_MENU);
    m_pClassifyList = new QListWidget(grouping);
    named(m_pClassifyList, IDC_CLASSIFY_LIST);
    m_pClassifyList->setMinimumHeight(90);
    // No row exists yet, so this cannot fire before the command buttons it updates have been
    // created.
    connect(m_pClassifyList, &QListWidget::currentRowChanged, this, &CTableDefineDlg::UpdateClassifyButtons);
    auto* classButtons = new QVBoxLayout;
    const struct {
        int id;
        const char16_t* text;
        void (CTableDefineDlg::*handler)();
    } commands[] = {
        {IDC_NEW_CLASSIFY, u"新建", &CTableDefineDlg::OnNewClassify},
        {IDC_EDIT_CLASSIFY, u"修改", &CTableDefineDlg::OnEditClassify},
        {IDC_RENAME_CLASSIFY, u"重命名", &CTableDefineDlg::OnRenameClassify},
        {IDC_DELETE_CLASSIFY, u"删除", &CTableDefineDlg::OnDeleteClassify},
    };
    for (const auto& command : commands) {
        auto* button = new QPushButton(QString::fromUtf16(command.text), grouping);
        named(button, command.id);
        connect(button, &QPushButton::clicked, this, command.handler);
        classButtons->addWidget(button);
    }
    classButtons->addStretch(1);
    auto* groupingLayout = new QGridLayout(grouping);
    groupingLayout->addWidget(m_pByField, 0, 0, 1, 2);
    groupingLayout->addWidget(m_pFieldLabel, 1, 0);
    auto* fieldRow = new QHBoxLayout;
    fieldRow->addWidget(m_pClassifyField, 1);
    fieldRow->addWidget(m_pClassifyMenu);
    groupingLayout->addLayout(fieldRow, 1, 1);
    groupingLayout->addWidget(m_pCustom, 2, 0, 1, 2);
    auto* listRow = new QHBoxLayout;
    listRow->addWidget(m_pClassifyList, 1);
    listRow->addLayout(classButtons);
    groupingLayout->addLayout(listRow, 3, 0, 1, 2);
    groupingLayout->setColumnStretch(1, 1);

    // Sum expressions.
    auto* sums = new QGroupBox(QStringLiteral("汇总表达式"), this);
    auto* sumsLayout = new QGridLayout(sums);
    // The position in this array gives the sum number less one, so the order must match the
    // targets in kMenuButtons. Otherwise a button would fill the box of another row.
    const int sumButtons[] = {IDC_SUM1_MENU, IDC_SUM2_MENU, IDC_SUM2_MENU + 1, IDC_SUM2_MENU + 2, IDC_SUM2_MENU + 3};
    for (int k = 1; k <= 5; ++k) {
        auto* box = new QLineEdit(sums);
        named(box, IDC_SUM1 + k - 1);
        m_sumBoxes[static_cast<std::size_t>(k - 1)] = box;
        sumsLayout->addWidget(new QLabel(QStringLiteral("Sum%1:").arg(k), sums), k - 1, 0);
        sumsLayout->addWidget(box, k - 1, 1);
        sumsLayout->addWidget(menuButton(sumButtons[k - 1]), k - 1, 2);
    }
    sumsLayout->setRowStretch(5, 1);

    // Display fields.
    auto* display = new QGroupBox(QStringLiteral("汇总表显示字段"), this);
    m_pTableFields = new QLineEdit(display);
    named(m_pTableFields, IDC_TABLE_FIELDS);
    auto* displayLayout = new QHBoxLayout(display);
    displayLayout->addWidget(m_pTableFields, 1);
    displayLayout->addWidget(menuButton(IDC_TABLE_FIELDS_MENU));

    auto* box = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    box->button(QDialogButtonBox::Ok)->setText(QStringLiteral("确定"));
    box->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("取消"));
    connect(box, &QDialogButtonBox::accepted, this, &CTableDefineDlg::accept);
    connect(box, &QDialogButtonBox::rejected, this, &CTableDefineDlg::reject);

    auto* columns = new QHBoxLayout;
    columns->addWidget(grouping, 1);
    columns->addWidget(sums, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(head);
    layout->addLayout(columns);
    layout->addWidget(display);
    layout->addWidget(box);
    setMinimumWidth(640);
}

void CTableDefineDlg::OnInitDialog()
{
    // 1.
    if (!m_pDefinition)
        return;
    // 2. The tables of the owner's set, or the process-wide ones outside an all-settings dialog.
    m_strSetName = m_pOwner ? m_pOwner->GetSetName() : QString();
    // An empty set name selects the shared process-wide tables. A named set is loaded into an
    // object this dialog owns, and m_pConfig points to whichever is in use.
    if (m_strSetName.isEmpty()) {
        m_pConfig = &MainUserPreference::m_cQuorelDelvanConfig;
    } else {
        m_pOwnConfig = std::make_unique<CQuorelDelvanConfig>();
        m_pOwnConfig->Load(m_strSetName);
        m_pConfig = m_pOwnConfig.get();
    }
    // From here on the filter and the classes are edited as copies, so cancelling the dialog
    // leaves those of the definition as they were.
    m_cFilter = m_pDefinition->Filter;
    m_classes = m_pDefinition->UserClassifyDefines;

    // 3.
    m_pName->setText(m_pDefinition->Name);
    {
        // Adding the first entry makes it current, which would call OnSourceChange halfway through
        // filling. With signals blocked, the field lists are loaded once, after the selection is
        // final.
        const QSignalBlocker quiet(m_pSource);
        for (const CQuorelTableConfig& table : m_pConfig->TableConfigs())
            if (table.Flag != 1)
                m_pSource->addItem(table.Name);
        // The first entry that begins with the stored source name is selected. If none does, the
        // first entry is taken, and an empty list gets -1.
        int selected = 0;
        if (!m_pDefinition->DetailSourceName.isEmpty())
            for (int i = 0; i < m_pSource->count(); ++i)
                if (m_pSource->itemText(i).startsWith(m_pDefinition->DetailSourceName)) {
                    selected = i;
                    break;
                }
        m_pSource->setCurrentIndex(m_pSource->count() ? selected : -1);
    }
    m_strSourceTable = m_pSource->currentText();
    LoadFieldLists();

    // 4.-5.
    m_pClassifyField->setText(m_pDefinition->ClassifyField);
    // 6.
    for (const CUserClassifyDefine& classify : m_classes)
        m_pClassifyList->addItem(classify.Name);
    m_pClassifyList->setCurrentRow(m_pClassifyList->count() ? 0 : -1);
    // Setting a radio button from code does not emit clicked, so the matching handler is called by
    // hand to enable the right half of the group.
    if (m_pDefinition->SubClassifyMode == 1) {
        m_pCustom->setChecked(true);
        OnCustomClassify();
    } else {
        m_pByField->setChecked(true);
        OnClassifyByField();
    }
    // 7. An empty expression takes no box.
    std::size_t box = 0;
    // Filling from the first box on gives the n-th non-empty expression box n, the same numbering
    // WriteDefinition stores. The names in the display fields therefore point to the right boxes.
    for (const CSumExpressionDefine& sum : m_pDefinition->SumExpressionDefines)
        if (!sum.SumExp.isEmpty() && box < m_sumBoxes.size())
            m_sumBoxes[box++]->setText(sum.SumExp);
    // 8.
    m_pTableFields->setText(m_pDefinition->TableFields);
}

// Rebuilds what the menus offer for the current source table. User fields leave out names that are
// also system fields, so that no field appears in both submenus. A table that is not found leaves
// the user list empty, while the system fields do not depend on the table.
void CTableDefineDlg::LoadFieldLists()
{
    m_userFields.clear();
    if (m_pConfig)
        for (const CQuorelTableConfig& table : m_pConfig->TableConfigs()) {
            if (table.Flag == 1 || table.Name != m_strSourceTable)
                continue;
            for (const CQuorelField& field : table.Fields)
                if (!IsSysField(field.Name))
                    m_userFields << field.Name;
            break;
        }
    m_sysFields.clear();
    for (int i = 0; i < CSharedGlobals::GetSysFieldsCount(); ++i) {
        const _tagSysField field = CSharedGlobals::GetSysFieldAt(i);
        const CResourceString label(field.stringId, field.label.toString());
        // Entries have the form "label/name". OnSysField takes the name from behind the first "/",
        // so a label must not contain one itself.
        m_sysFields << label.Text() + u'/' + field.name.toString();
    }
}

// Gives the box a menu choice goes to. The callers still check the result for null before they
// write.
QLineEdit* CTableDefineDlg::TargetBox(int target) const
{
    if (target == kClassifyField)
        return m_pClassifyField;
    if (target == kTableFields)
        return m_pTableFields;
    return SumBox(target);
}

// Builds a new menu at every click, as the field lists may have changed with the source table. The
// target is remembered in m_nMenuTarget because the choice arrives later, through the action
// handlers.
void CTableDefineDlg::ShowFieldMenu(int button)
{
    const MenuButton* entry = FindMenuButton(button);
    if (!entry)
        return;
    m_nMenuTarget = entry->target;
    // The menu from the last click lives until now: popup returns at once, so the menu must
    // outlast this call. The last one of all goes with the dialog, its parent.
    delete m_pFieldMenu;
    m_pFieldMenu = new QMenu(this);
    m_pFieldMenu->setObjectName(QString::number(entry->menu));

    // Every field of the source table is offered, however many it has.
    const auto addList = [this](const QString& title, int first, const QStringList& entries,
                                void (CTableDefineDlg::*handler)(int)) {
        QMenu* sub = m_pFieldMenu->addMenu(title);
        sub->setObjectName(QString::number(first));
        for (int i = 0; i < entries.size(); ++i) {
            QAction* action = sub->addAction(entries[i]);
            // Action ids count up from the one after the submenu's id, while the handler receives
            // the plain index into the list.
            action->setObjectName(QString::number(first + 1 + i));
            connect(action, &QAction::triggered, this, [this, handler, i] { (this->*handler)(i); });
        }
    };
    addList(QStringLiteral("用户字段(&U)"), ID_USER_FIELD, m_userFields, &CTableDefineDlg::OnUserField);
    addList(QStringLiteral("系统字段(&S)"), ID_SYS_FIELD, m_sysFields, &CTableDefineDlg::OnSysField);
    // Operators are offered only for sum expressions and sum fields only for the display box. The
    // menu for the grouping field has just the user and system fields.
    if (entry->menu == IDR_EXPRESSION_MENU)
        addList(QStringLiteral("VBA算符(&O)"), ID_OPERATOR, Operators(), &CTableDefineDlg::OnOperator);
    else if (entry->menu == IDR_DISPLAY_MENU)
        addList(QStringLiteral("汇总字段(&B)"), ID_SUM_FIELD, SumFields(), &CTableDefineDlg::OnSumField);

    const QWidget* source = findChild<QWidget*>(QString::number(button));
    m_pFieldMenu->popup(source ? source->mapToGlobal(source->rect().topRight()) : QCursor::pos());
    setFocus();
}

// Sum fields get a label without hyphens, so "-Sum1-" becomes "Sum1/-Sum1-". Any other name serves
// as its own label, so "Qty" becomes "Qty/Qty".
QString CTableDefineDlg::MakeDisplayItem(const QString& name)
{
    const QString label = SumFields().contains(name) ? QString(name).remove(u'-') : name;
    return label + u'/' + name;
}

// Returns the text unchanged when the plain name is already among its fields; an empty plain name
// skips that test. A comma is added only directly after a closing bracket: "[A]" and "[B]" give
// "[A],[B]", but "[A]+" and "[B]" give "[A]+[B]".
QString CTableDefineDlg::AppendItem(const QString& text, const QString& item, const QString& plainName)
{
    QStringList names;
    ExtractFields(text, names);
    if (!plainName.isEmpty())
        for (const QString& name : names)
            if (name == plainName)
                return text;
    const bool comma = !names.isEmpty() && text.endsWith(u']');
    return text + (comma ? QStringLiteral(",") : QString()) + item;
}

void CTableDefineDlg::OnUserField(int index)
{
    QLineEdit* box = TargetBox(m_nMenuTarget);
    if (!box || index < 0 || index >= m_userFields.size())
        return;
    const QString& name = m_userFields[index];
    // The display box takes "[label/name]", while the grouping field and the sum expressions take
    // the bare "[name]".
    const QString item = m_nMenuTarget == kTableFields ? u'[' + MakeDisplayItem(name) + u']' : u'[' + name + u']';
    box->setText(AppendItem(box->text(), item, name));
}

void CTableDefineDlg::OnSysField(int index)
{
    QLineEdit* box = TargetBox(m_nMenuTarget);
    if (!box || index < 0 || index >= m_sysFields.size())
        return;
    const QString& entry = m_sysFields[index];
    const QString name = entry.mid(entry.indexOf(u'/') + 1);
    const QString item = m_nMenuTarget == kTableFields ? u'[' + entry + u']' : u'[' + name + u']';
    box->setText(AppendItem(box->text(), item, name));
}

void CTableDefineDlg::OnSumField(int index)
{
    if (m_nMenuTarget != kTableFields || index < 0 || index >= SumFields().size())
        return;
    // A sum field may be shown more than once.
    m_pTableFields->setText(AppendItem(m_pTableFields->text(), u'[' + MakeDisplayItem(SumFields()[index]) + u']', QString()));
}

// Works for the sum boxes only, and only once the box contains a field, so an operator chosen for
// an empty box is ignored. Unlike fields, operators are appended without brackets or comma.
void CTableDefineDlg::OnOperator(int index)
{
    QLineEdit* box = m_nMenuTarget >= kSum1 && m_nMenuTarget <= kSum5 ? SumBox(m_nMenuTarget) : nullptr;
    if (!box || index < 0 || index >= Operators().size())
        return;
    QStringList names;
    ExtractFields(box->text(), names);
    if (!names.isEmpty())
        box->setText(box->text() + Operators()[index]);
}

// Reloads the fields only when another listed table is chosen. What already stands in the boxes is
// kept, even if it names fields of the table used before.
void CTableDefineDlg::OnSourceChange()
{
    const QString selected = m_pSource->currentText();
    if (m_pSource->currentIndex() < 0 || selected == m_strSourceTable)
        return;
    m_strSourceTable = selected;
    LoadFieldLists();
}

// The loop covers the whole id range from the class list to the delete button, so a control given
// an id in this range is switched off too. Ids without a widget are skipped.
void CTableDefineDlg::OnClassifyByField()
{
    for (int id = IDC_CLASSIFY_LIST; id <= IDC_DELETE_CLASSIFY; ++id)
        if (QWidget* widget = findChild<QWidget*>(QString::number(id)))
            widget->setEnabled(false);
    for (QWidget* widget : {static_cast<QWidget*>(m_pFieldLabel), static_cast<QWidget*>(m_pClassifyMenu),
                            static_cast<QWidget*>(m_pClassifyField)})
        widget->setEnabled(true);
}

// Enables the list and the "new" button at once, as they work without a selection. The other three
// buttons are left to UpdateClassifyButtons, since they need a current row.
void CTableDefineDlg::OnCustomClassify()
{
    m_pClassifyList->setEnabled(true);
    findChild<QWidget*>(QString::number(IDC_NEW_CLASSIFY))->setEnabled(true);
    for (QWidget* widget : {static_cast<QWidget*>(m_pFieldLabel), static_cast<QWidget*>(m_pClassifyMenu),
                            static_cast<QWidget*>(m_pClassifyField)})
        widget->setEnabled(false);
    UpdateClassifyButtons();
}

void CTableDefineDlg::UpdateClassifyButtons()
{
    const bool usable = m_pCustom->isChecked() && m_pClassifyList->currentRow() >= 0;
    for (int id : {IDC_EDIT_CLASSIFY, IDC_RENAME_CLASSIFY, IDC_DELETE_CLASSIFY})
        findChild<QWidget*>(QString::number(id))->setEnabled(usable);
}

// A row outside the list clears the selection. The buttons are updated explicitly because the list
// sends no signal when the row stays the same, for example when the custom mode was just turned
// on.
void CTableDefineDlg::SelectClassify(int row)
{
    m_pClassifyList->setCurrentRow(row >= 0 && row < m_pClassifyList->count() ? row : -1);
    UpdateClassifyButtons();
}

void CTableDefineDlg::OnFilter()
{
    // The nested dialog gets the working filter, so whatever it changes reaches the definition
    // only through WriteDefinition.
    CCustomDlg dialog(this, &m_cFilter, CResourceString(40035, QStringLiteral("过滤条件")).Text(),
                      CResourceString(40036, QStringLiteral("过滤器名称")).Text(),
                      CResourceString(40037, QStringLiteral("过滤判定表达式")).Text(), this);
    UserPrompts::Current().RunDialog(dialog);
}

void CTableDefineDlg::OnNewClassify()
{
    CUserClassifyDefine classify;
    CCustomDlg dialog(this, &classify, true, this);
    if (UserPrompts::Current().RunDialog(dialog) != QDialog::Accepted)
        return;
    // Row i of the list shows class i of m_classes. Both must grow, shrink and keep their order
    // together, because the handlers use the list row as index into the vector.
    m_classes.push_back(classify);
    m_pClassifyList->addItem(classify.Name);
    SelectClassify(m_pClassifyList->count() - 1);
}

void CTableDefineDlg::OnEditClassify()
{
    const int row = m_pClassifyList->currentRow();
    if (row < 0 || row >= static_cast<int>(m_classes.size()))
        return;
    // The nested dialog works on the element in place, so m_classes must not be resized while it
    // is open.
    CUserClassifyDefine& classify = m_classes[static_cast<std::size_t>(row)];
    CCustomDlg dialog(this, &classify, false, this);
    if (UserPrompts::Current().RunDialog(dialog) != QDialog::Accepted)
        return;
    m_pClassifyList->item(row)->setText(classify.Name);
    SelectClassify(row);
}

void CTableDefineDlg::OnRenameClassify()
{
    const int row = m_pClassifyList->currentRow();
    if (row < 0 || row >= static_cast<int>(m_classes.size()))
        return;
    CRenameDlg prompt(CResourceString(40029, QStringLiteral("输入新的配置名")).Text(), m_pClassifyList->item(row)->text(),
                      QString(), this);
    if (UserPrompts::Current().RunDialog(prompt) != QDialog::Accepted)
        return;
    const QString name = prompt.Name();
    if (name.isEmpty()) {
        ShowMessage(CResourceString(40034, QStringLiteral("名称不能为空")).Text(), QMessageBox::Ok, QMessageBox::Warning,
                    QMessageBox::NoButton, this);
        return;
    }
    // Names are compared without regard to case, and the row being renamed is left out. "Bolts"
    // can thus become "BOLTS", but not the name of another class.
    for (int i = 0; i < m_pClassifyList->count(); ++i)
        if (i != row && m_pClassifyList->item(i)->text().compare(name, Qt::CaseInsensitive) == 0) {
            ShowMessage(WithName(CResourceString(40030, QStringLiteral("%s  已经存在")), name), QMessageBox::Ok,
                        QMessageBox::Warning, QMessageBox::NoButton, this);
            return;
        }
    m_classes[static_cast<std::size_t>(row)].Name = name;
    m_pClassifyList->item(row)->setText(name);
    SelectClassify(row);
}

void CTableDefineDlg::OnDeleteClassify()
{
    const int row = m_pClassifyList->currentRow();
    if (row < 0 || row >= static_cast<int>(m_classes.size()))
        return;
    const CResourceString question(40028, QStringLiteral("确定要删除 %s 配置吗？注：此选项不可恢复！"));
    if (ShowMessage(WithName(question, m_pClassifyList->item(row)->text()), QMessageBox::Ok | QMessageBox::Cancel,
                    QMessageBox::Question, QMessageBox::Cancel, this)
        != QMessageBox::Ok)
        return;
    // The class and its row go together to keep the indexes equal. takeItem hands the item over to
    // the caller, so it is deleted here.
    m_classes.erase(m_classes.begin() + row);
    delete m_pClassifyList->takeItem(row);
    // The row above becomes current, so deleting row 2 selects row 1. After row 0 the new first
    // row is taken, and SelectClassify turns that into no selection when the list is empty.
    SelectClassify(row > 0 ? row - 1 : 0);
}

// Looks for displayed sums whose box is empty and offers to match the display fields to the filled
// boxes. Returns true when OK may go on, which includes the user declining the offer. After a
// rewrite it returns false, so the dialog stays open and the user can look at the new text before
// pressing OK again.
bool CTableDefineDlg::CheckSumReferences()
{
    // 1.-2.
    QStringList items;
    ExtractFields(m_pTableFields->text(), items);
    QStringList sumItems;
    QStringList unmatched;
    for (const QString& item : items) {
        const QString name = ItemName(item);
        if (!name.startsWith(QStringLiteral("-Sum")))
            continue;
        sumItems << item;
        // The digit stands at position 4, behind "-Sum". A shorter name or another character gives
        // 0, which no box has.
        const QChar digit = name.size() > 4 ? name[4] : QChar();
        const int k = digit.isDigit() ? digit.digitValue() : 0;
        // The range test comes before SumBox is called, and comparing the full name keeps
        // "-Sum12-" from counting as Sum1.
        if (k >= 1 && k <= 5 && name == SumName(k) && SumBox(k)->text().isEmpty())
            unmatched << name;
    }
    // 3.
    if (unmatched.isEmpty())
        return true;
    // 4.
    const CResourceString question(40712, QStringLiteral("汇总表显示字段中%s没有匹配的汇总表达式，是否需要系统自动匹配？"));
    if (ShowMessage(WithName(question, unmatched.join(u',')), QMessageBox::Ok | QMessageBox::Cancel,
                    QMessageBox::Question, QMessageBox::Ok, this)
        != QMessageBox::Ok)
        return true;
    // 5.
    QString text = m_pTableFields->text();
    QStringList matched;
    // Filled boxes that are not displayed are appended, and sum items without a filled box are
    // removed afterwards. With Sum1 and Sum2 filled and "[Sum1/-Sum1-],[Sum3/-Sum3-]" displayed,
    // Sum2 is added and Sum3 dropped, giving "[Sum1/-Sum1-],[Sum2/-Sum2-]".
    for (int k = 1; k <= 5; ++k) {
        if (SumBox(k)->text().isEmpty())
            continue;
        bool found = false;
        for (const QString& item : sumItems)
            if (item.endsWith(SumName(k))) {
                matched << item;
                found = true;
            }
        if (!found)
            text += (text.isEmpty() ? QString() : QStringLiteral(",")) + QStringLiteral("[Sum%1/%2]").arg(k).arg(SumName(k));
    }
    // sumItems lists a repeated item once per occurrence, and RemoveItem cuts one occurrence per
    // call, so repeats disappear as well.
    for (const QString& item : sumItems)
        if (!matched.contains(item))
            text = RemoveItem(text, item);
    m_pTableFields->setText(text);
    return false;
}

// Renames sum k to the number in stored[k - 1] and copies everything else unchanged. The label
// before the "/" stays, so with Sum3 stored second "[Sum3/-Sum3-]" becomes "[Sum3/-Sum2-]".
QString CTableDefineDlg::RenumberSums(const QString& tableFields, const std::array<int, 5>& stored)
{
    QString result;
    qsizetype from = 0;
    // Only names inside brackets are renumbered, each once.
    while (from < tableFields.size()) {
        const qsizetype open = tableFields.indexOf(u'[', from);
        const qsizetype close = open < 0 ? -1 : tableFields.indexOf(u']', open);
        // Without a further complete pair of brackets, the rest of the text is appended as it
        // stands after the loop.
        if (close < 0)
            break;
        result += tableFields.mid(from, open - from);
        QString item = tableFields.mid(open, close - open + 1);
        for (int k = 1; k <= 5; ++k) {
            const QString name = SumName(k);
            const int to = stored[static_cast<std::size_t>(k - 1)];
            if (to > 0 && to != k && item.endsWith(name + u']')) {
                // The name sits directly before the closing bracket. In the 13 characters of
                // "[Sum3/-Sum3-]" it starts at 13 - 1 - 6 = 6.
                item.replace(item.size() - 1 - name.size(), name.size(), SumName(to));
                // Without this break an item could be renamed twice: when 2 and 3 trade places,
                // "-Sum2-" would become "-Sum3-" and then turn back into "-Sum2-".
                break;
            }
        }
        result += item;
        from = close + 1;
    }
    return result + tableFields.mid(from);
}

// Every failed check returns with the dialog still open and the definition untouched. Without a
// definition there is nothing to write, so OK then counts as cancelling.
void CTableDefineDlg::accept()
{
    if (!m_pDefinition)
        return QDialog::reject();
    // 1.
    if (!CheckSumReferences() || !CheckExpressions())
        return;
    // 2.-3.
    const QString name = m_pName->text();
    QString problem;
    if (name.isEmpty())
        problem = CResourceString(40034, QStringLiteral("名称不能为空")).Text();
    else if (!CBOMConfig::IsPlainFileName(name))
        problem = CResourceString(40905, QStringLiteral("“%1”不是有效的配置名称")).Text().arg(name);
    else if (QListWidget* list = m_pOwner ? m_pOwner->TableList() : nullptr)
        for (int i = 0; i < list->count(); ++i)
            if (list->item(i)->text().compare(name, Qt::CaseInsensitive) == 0 && (m_bNew || i != list->currentRow())) {
                problem = WithName(CResourceString(40030, QStringLiteral("%s  已经存在")), name);
                break;
            }
    if (!problem.isEmpty()) {
        ShowMessage(problem, QMessageBox::Ok, QMessageBox::Warning, QMessageBox::NoButton, this);
        return;
    }
    // 4.-5.
    WriteDefinition();
    QDialog::accept();
}

// Stops at the first script that fails and reports only that one. The filter is checked in either
// grouping mode, the classes only when custom grouping is chosen.
bool CTableDefineDlg::CheckExpressions()
{
    QString problem;
    QString message;
    for (int k = 1; k <= 5 && problem.isEmpty(); ++k) {
        const QString expression = SumBox(k)->text();
        if (!CSumExpressionDefine(expression).CheckScript(&message))
            problem = CResourceString(40797, QStringLiteral("汇总表达式 Sum%1“%2”有错误：\n%3")).Text().arg(k).arg(expression, message);
    }
    if (problem.isEmpty() && !m_cFilter.CheckScript(&message))
        problem = CResourceString(40798, QStringLiteral("过滤判定表达式“%1”有错误：\n%2")).Text().arg(m_cFilter.Decision, message);
    if (m_pCustom->isChecked())
        for (const CUserClassifyDefine& classify : m_classes)
            if (problem.isEmpty() && !classify.CheckScript(&message))
                problem = CResourceString(40799, QStringLiteral("分类“%1”的判定表达式“%2”有错误：\n%3"))
                              .Text()
                              .arg(classify.Name, classify.Decision, message);
    if (problem.isEmpty())
        return true;
    ShowMessage(problem, QMessageBox::Ok, QMessageBox::Warning, QMessageBox::NoButton, this);
    return false;
}

// Relies on the checks in accept having passed, as it tests nothing itself. The sums have to be
// stored first, because their new positions decide how the display and sort fields are renamed.
void CTableDefineDlg::WriteDefinition()
{
    CBomDefine& definition = *m_pDefinition;
    definition.Name = m_pName->text();
    definition.DetailSourceName = m_pSource->currentText();
    definition.ClassifyField = m_pClassifyField->text();
    definition.SubClassifyMode = m_pCustom->isChecked() ? 1 : 0;

    // The filter and classes are written fresh when they changed, so that nothing prepared for
    // the old conditions stays with them.
    if (definition.Filter.Compare(m_cFilter) != 0) {
        definition.Filter.Clear();
        definition.Filter.DecisionStates = m_cFilter.DecisionStates;
        definition.Filter.Decision = m_cFilter.Decision;
    }
    // Only the name, the states and the decision are carried over into new objects. The classes
    // are stored in both grouping modes, so switching to grouping by field does not lose them.
    std::vector<CUserClassifyDefine> classes;
    for (const CUserClassifyDefine& working : m_classes) {
        CUserClassifyDefine& classify = classes.emplace_back(working.Name);
        classify.DecisionStates = working.DecisionStates;
        classify.Decision = working.Decision;
    }
    definition.UserClassifyDefines = std::move(classes);

    // Holds the new number for each box, with 0 for a box that was empty.
    std::array<int, 5> stored{};
    definition.SumExpressionDefines.clear();
    for (int k = 1; k <= 5; ++k) {
        const QString expression = SumBox(k)->text();
        if (expression.isEmpty())
            continue;
        definition.SumExpressionDefines.emplace_back(expression);
        stored[static_cast<std::size_t>(k - 1)] = static_cast<int>(definition.SumExpressionDefines.size());
    }
    // A name of an empty box is moved past the stored expressions, so that it still names none.
    int next = static_cast<int>(definition.SumExpressionDefines.size());
    // The result uses each number from 1 to 5 once, so no two sums end up with the same name. With
    // only boxes 1 and 3 filled, stored goes from 1, 0, 2, 0, 0 to 1, 3, 2, 4, 5.
    for (int& position : stored)
        if (position == 0)
            position = ++next;
    definition.TableFields = RenumberSums(m_pTableFields->text(), stored);
    // The sort field may name a sum too, so it is renumbered in the same way and keeps sorting by
    // the same expression.
    definition.DefaultSortField = RenumberSums(definition.DefaultSortField, stored);
    // Comes last, when all the fields set above have their new values.
    definition.InitialSummarizePrototype();
}
