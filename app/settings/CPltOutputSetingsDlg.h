#pragma once
// Where output files go and how they are named, for PLT files (the print page's settings) or PDF
// files (the PDF page's): one file per drawing or one for the whole task, beside the drawing file,
// in a subfolder there or in a chosen folder, the naming rule of per-drawing files ("[field]"
// names between literal text), the whole-task file's name, a time stamp after the name, and
// whether the folder opens when the output is done. Changes its settings object only on OK.
#include <QDialog>

class CPdfConvertConfig;
class CPrintSettingConfig;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

class CPltOutputSetingsDlg : public QDialog {
    Q_OBJECT
public:
    static constexpr int IDD = 1301;
    enum : int {
        IDC_PER_DRAWING = 1302,
        IDC_WHOLE_TASK = 1303,
        IDC_LOCATION = 1304,
        IDC_FILE_NAME_LABEL = 1305,
        IDC_FILE_NAME = 1306,
        IDC_CHOOSE_FOLDER = 1307,
        IDC_FOLDER = 1308,
        IDC_SUBFOLDER_LABEL = 1309,
        IDC_SUBFOLDER = 1310,
        IDC_APPEND_TIME = 1311,
        IDC_OPEN_FOLDER = 1312,
        IDC_RULE_LABEL = 1450,
        IDC_RULE = 1451,
    };
    enum Mode : int { kPdf = 0, kPlt = 1 };
    // Entries of the location list.
    enum Location : int { kBesideDrawing = 0, kSubfolder = 1, kChosenFolder = 2 };

    // The naming rule shown for an empty one.
    static QString DefaultRule();

    explicit CPltOutputSetingsDlg(QWidget* parent = nullptr);

    // The settings of the mode, not owned; set before the dialog is shown.
    void SetPrintSettings(CPrintSettingConfig* settings);
    void SetPdfSettings(CPdfConvertConfig* settings);
    int Mode() const { return m_nMode; }

    void accept() override;

private:
    struct Fields {
        int wholeTask = 0;
        int chosenFolder = 0;
        int subfolder = 0;
        QString subfolderName;
        QString wholeTaskName;
        QString rule;
        QString folder;
        int appendTime = 0;
        int openFolder = 0;
    };
    void OnInitDialog();
    Fields Read() const;
    void Write(const Fields& fields);
    void OnPerDrawing();
    void OnWholeTask();
    void ShowLocationControls();
    void OnChooseFolder();

    int m_nMode = kPlt;
    CPrintSettingConfig* m_pPrint = nullptr;
    CPdfConvertConfig* m_pPdf = nullptr;

    QRadioButton* m_pPerDrawing = nullptr;
    QRadioButton* m_pWholeTask = nullptr;
    QComboBox* m_pLocation = nullptr;
    QLabel* m_pFileNameLabel = nullptr;
    QComboBox* m_pFileName = nullptr;
    QPushButton* m_pChooseFolder = nullptr;
    QLineEdit* m_pFolder = nullptr;
    QLabel* m_pSubfolderLabel = nullptr;
    QLineEdit* m_pSubfolder = nullptr;
    QCheckBox* m_pAppendTime = nullptr;
    QCheckBox* m_pOpenFolder = nullptr;
    QLabel* m_pRuleLabel = nullptr;
    QLineEdit* m_pRule = nullptr;
};
