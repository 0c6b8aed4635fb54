#pragma once
// The signature page: how a text or picture signature, and a countersignature, would be laid on a
// drawing as a small table of fields. The all-settings dialog creates it as a hidden child of its
// tab control, without a tab; it reads and writes no configuration, and the dialog's OK does not
// save it. It lays out its controls and prepares its two field lists.
#include "app/settings/SettingsPage.h"

class CEditListCtrl;

class CSignatureDlg : public SettingsPage {
    Q_OBJECT
public:
    static constexpr int IDD = 1365;
    enum : int {
        IDC_TEXT_SIGNATURE = 1335,
        IDC_PICTURE_SIGNATURE = 1336,
        IDC_TEXT_STYLE = 1337,
        IDC_CHOOSE_PICTURE = 1338,
        IDC_TEXT_STYLE_SHOWN = 1339,
        IDC_PICTURE_SHOWN = 1340,
        IDC_SIGN_HORIZONTAL = 1341,
        IDC_SIGN_VERTICAL = 1342,
        IDC_SIGN_LOWER_RIGHT = 1343,
        IDC_SIGN_UPPER_RIGHT = 1344,
        IDC_SIGN_UPPER_LEFT = 1345,
        IDC_SIGN_LOWER_LEFT = 1346,
        IDC_SIGN_OFFSET_LABEL = 1347,
        IDC_SIGN_OFFSET_X = 1348,
        IDC_SIGN_OFFSET_Y = 1349,
        IDC_SIGN_HEADER_HEIGHT = 1350,
        IDC_SIGN_ITEM_HEIGHT = 1351,
        IDC_SIGN_FIELDS = 1352,
        IDC_COUNTER_HORIZONTAL = 1353,
        IDC_COUNTER_VERTICAL = 1354,
        IDC_COUNTER_LOWER_RIGHT = 1355,
        IDC_COUNTER_UPPER_RIGHT = 1356,
        IDC_COUNTER_UPPER_LEFT = 1357,
        IDC_COUNTER_LOWER_LEFT = 1358,
        IDC_COUNTER_OFFSET_LABEL = 1359,
        IDC_COUNTER_OFFSET_X = 1360,
        IDC_COUNTER_OFFSET_Y = 1361,
        IDC_COUNTER_HEADER_HEIGHT = 1362,
        IDC_COUNTER_ITEM_HEIGHT = 1363,
        IDC_COUNTER_FIELDS = 1364,
    };

    explicit CSignatureDlg(QWidget* parent = nullptr);

    CEditListCtrl* SignatureFields() const { return m_pSignatureFields; }
    CEditListCtrl* CountersignatureFields() const { return m_pCounterFields; }

    Check Validate() override { return Check::Skip; }
    bool SaveInto(const QString&, QString*) override { return true; }
    void Publish() override {}

protected:
    void Load() override {}

private:
    void OnInitDialog();

    CEditListCtrl* m_pSignatureFields = nullptr;
    CEditListCtrl* m_pCounterFields = nullptr;
};
