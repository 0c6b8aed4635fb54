/*
 * Builds two group boxes side by side, one for the signature and one for the countersignature,
 * with the same set of placement controls in both. One helper lays out the controls of either box
 * from a table of ids, so a change to the placement controls reaches both. The constructor keeps
 * the field list returned for each box and prepares the two lists as its last step, because that
 * step measures and fills lists that must exist by then. No radio button is checked and no signal
 * is connected here.
 */
#include "app/settings/CSignatureDlg.h"

#include "app/settings/CEditListCtrl.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

// Stores the id as a decimal object name, such as "1341", and returns the widget with its own
// type, so that a control can be created, named and added to a layout in one expression.
template <class T>
T* Named(T* widget, int id)
{
    widget->setObjectName(QString::number(id));
    return widget;
}

// The ids of one placement group: orientation, docking corner, offsets, heights and field list.
struct PlacementIds {
    // The constructor fills these twelve ids by position. They are all plain ints, so the compiler
    // does not notice two that are swapped; keep this order and the two initialiser lists in step.
    int horizontal, vertical, lowerRight, upperRight, upperLeft, lowerLeft;
    int offsetLabel, offsetX, offsetY, headerHeight, itemHeight, fields;
};

// Adds the placement controls to the group's layout from top to bottom and returns the field list,
// the one control the page keeps a pointer to. The others can be found by object name.
CEditListCtrl* AddPlacement(QGroupBox* group, QVBoxLayout* layout, const PlacementIds& ids)
{
    auto* orientation = new QHBoxLayout;
    // Radio buttons with the same parent exclude each other by default. Without button groups of
    // their own, orientation and corner would share a single choice inside one box.
    auto* turns = new QButtonGroup(group);
    for (const auto& [id, text] : {std::pair{ids.horizontal, u"横放"}, std::pair{ids.vertical, u"竖放"}}) {
        auto* radio = Named(new QRadioButton(QString::fromUtf16(text), group), id);
        turns->addButton(radio);
        orientation->addWidget(radio);
    }
    orientation->addSpacing(16);
    orientation->addWidget(new QLabel(QStringLiteral("停靠位置:"), group));
    auto* corners = new QButtonGroup(group);
    for (const auto& [id, text] : {std::pair{ids.lowerRight, u"右下"}, std::pair{ids.upperRight, u"右上"},
                                   std::pair{ids.upperLeft, u"左上"}, std::pair{ids.lowerLeft, u"左下"}}) {
        auto* radio = Named(new QRadioButton(QString::fromUtf16(text), group), id);
        corners->addButton(radio);
        orientation->addWidget(radio);
    }
    orientation->addStretch(1);
    layout->addLayout(orientation);

    // Both rows share five columns, so the height boxes in columns 2 and 4 stand below the X and Y
    // offset boxes.
    auto* sizes = new QGridLayout;
    sizes->addWidget(Named(new QLabel(QStringLiteral("右下角偏移:"), group), ids.offsetLabel), 0, 0);
    sizes->addWidget(new QLabel(QStringLiteral("X:"), group), 0, 1);
    sizes->addWidget(Named(new QLineEdit(group), ids.offsetX), 0, 2);
    sizes->addWidget(new QLabel(QStringLiteral("Y:"), group), 0, 3);
    sizes->addWidget(Named(new QLineEdit(group), ids.offsetY), 0, 4);
    sizes->addWidget(new QLabel(QStringLiteral("表头高度:"), group), 1, 0);
    sizes->addWidget(Named(new QLineEdit(group), ids.headerHeight), 1, 2);
    sizes->addWidget(new QLabel(QStringLiteral("表项高度:"), group), 1, 3);
    sizes->addWidget(Named(new QLineEdit(group), ids.itemHeight), 1, 4);
    layout->addLayout(sizes);

    auto* fields = Named(new CEditListCtrl(group), ids.fields);
    layout->addWidget(fields, 1);
    return fields;
}

// The columns take 2, 3 and 3 units of a ninth each, which leaves one ninth of the width free.
// With a unit of 20 they are 40, 60 and 60 pixels wide.
void PrepareFields(CEditListCtrl* list, int unit)
{
    list->setColumnCount(3);
    list->setHorizontalHeaderLabels({QStringLiteral("字段"), QStringLiteral("左边界位置"), QStringLiteral("右边界位置")});
    // The header items exist only once the labels are set, so the alignment has to follow them.
    for (int column = 0; column < 3; ++column)
        list->horizontalHeaderItem(column)->setTextAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    list->setColumnWidth(0, 2 * unit);
    list->setColumnWidth(1, 3 * unit);
    list->setColumnWidth(2, 3 * unit);
    list->setSelectionBehavior(QAbstractItemView::SelectRows);
    list->setShowGrid(true);
    // A picture one pixel wide and 19 high fixes the rows' height.
    QPixmap rowImage(1, 19);
    rowImage.fill(Qt::transparent);
    list->SetImageList({rowImage});
    list->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    list->verticalHeader()->setDefaultSectionSize(19);
    list->setRowCount(1);
}

} // namespace

CSignatureDlg::CSignatureDlg(QWidget* parent) : SettingsPage(parent)
{
    setObjectName(QString::number(IDD));

    auto* signature = new QGroupBox(QStringLiteral("签名配置"), this);
    auto* signatureLayout = new QVBoxLayout(signature);
    auto* kind = new QGridLayout;
    auto* kinds = new QButtonGroup(signature);
    auto* text = Named(new QRadioButton(QStringLiteral("文字签名"), signature), IDC_TEXT_SIGNATURE);
    auto* picture = Named(new QRadioButton(QStringLiteral("图片签名"), signature), IDC_PICTURE_SIGNATURE);
    kinds->addButton(text);
    kinds->addButton(picture);
    kind->addWidget(text, 0, 0);
    kind->addWidget(Named(new QPushButton(QStringLiteral("文字样式..."), signature), IDC_TEXT_STYLE), 0, 1);
    kind->addWidget(Named(new QLabel(signature), IDC_TEXT_STYLE_SHOWN), 0, 2);
    kind->addWidget(picture, 1, 0);
    kind->addWidget(Named(new QPushButton(QStringLiteral("选择图片..."), signature), IDC_CHOOSE_PICTURE), 1, 1);
    kind->addWidget(Named(new QLabel(signature), IDC_PICTURE_SHOWN), 1, 2);
    kind->setColumnStretch(2, 1);
    signatureLayout->addLayout(kind);
    m_pSignatureFields = AddPlacement(signature, signatureLayout,
                                      {IDC_SIGN_HORIZONTAL, IDC_SIGN_VERTICAL, IDC_SIGN_LOWER_RIGHT, IDC_SIGN_UPPER_RIGHT,
                                       IDC_SIGN_UPPER_LEFT, IDC_SIGN_LOWER_LEFT, IDC_SIGN_OFFSET_LABEL, IDC_SIGN_OFFSET_X,
                                       IDC_SIGN_OFFSET_Y, IDC_SIGN_HEADER_HEIGHT, IDC_SIGN_ITEM_HEIGHT, IDC_SIGN_FIELDS});

    auto* counter = new QGroupBox(QStringLiteral("会签配置"), this);
    auto* counterLayout = new QVBoxLayout(counter);
    m_pCounterFields = AddPlacement(counter, counterLayout,
                                    {IDC_COUNTER_HORIZONTAL, IDC_COUNTER_VERTICAL, IDC_COUNTER_LOWER_RIGHT,
                                     IDC_COUNTER_UPPER_RIGHT, IDC_COUNTER_UPPER_LEFT, IDC_COUNTER_LOWER_LEFT,
                                     IDC_COUNTER_OFFSET_LABEL, IDC_COUNTER_OFFSET_X, IDC_COUNTER_OFFSET_Y,
                                     IDC_COUNTER_HEADER_HEIGHT, IDC_COUNTER_ITEM_HEIGHT, IDC_COUNTER_FIELDS});

    auto* layout = new QHBoxLayout(this);
    layout->addWidget(signature, 1);
    layout->addWidget(counter, 1);
    OnInitDialog();
}

void CSignatureDlg::OnInitDialog()
{
    // The lists start at the width their layout gives them; a ninth of it is the column unit.
    const int unit = std::max(m_pSignatureFields->width(), m_pSignatureFields->sizeHint().width()) / 9;
    // Both lists use the unit measured on the signature list, so their columns match.
    PrepareFields(m_pSignatureFields, unit);
    PrepareFields(m_pCounterFields, unit);
}
