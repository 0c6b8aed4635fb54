#pragma once
// The packaging dialog ("项目打包"): the archive's location, a description that goes into the
// package's readme.txt, a button that shows the location's folder on the desktop, and OK, which
// packs the project (ProjectPackager) and closes. When packing fails the dialog stays open, with
// the reason in a message box and in the output window.
#include "host/CDelvanContex.h"

#include <QDialog>
#include <QString>

class CQuorelDelvanDoc;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

class CProjectPackagingDlg : public QDialog {
    Q_OBJECT
public:
    enum { IDD = 1457 };

    // The document is not owned and must outlive the dialog; location is the archive's path.
    CProjectPackagingDlg(QWidget* parent, CQuorelDelvanDoc& document, const QString& location);
    ~CProjectPackagingDlg() override;

    QString GetLocation() const;
    QString GetDescription() const;

    // Controls.
    QLineEdit* LocationEdit() const { return m_pLocation; }
    QPlainTextEdit* DescriptionEdit() const { return m_pDescription; }
    QPushButton* BrowseButton() const { return m_pBrowse; }
    QPushButton* OkButton() const { return m_pOk; }
    QPushButton* CancelButton() const { return m_pCancel; }

public slots:
    // Shows the folder that holds the location on the desktop.
    void OnBrowse();
    // Packs the project; closes when the archive was written.
    void OnOK();

private:
    void BuildControls();

    CQuorelDelvanDoc& m_document;
    CDelvanContex m_cContex;

    QLineEdit* m_pLocation = nullptr;
    QPlainTextEdit* m_pDescription = nullptr;
    QPushButton* m_pBrowse = nullptr;
    QPushButton* m_pOk = nullptr;
    QPushButton* m_pCancel = nullptr;
};
