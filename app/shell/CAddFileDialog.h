#pragma once
// The add-drawings file dialog: several files may be chosen, and the file under the cursor is
// previewed beside the list (the thumbnail that DWG and DXF files carry) in the group "预览".
// Qt's own dialog (not the desktop's), so that the preview can be placed in it.
#include <QFileDialog>

#include <memory>

class CAbstractPreview;
class QGroupBox;

class CAddFileDialog : public QFileDialog {
    Q_OBJECT
public:
    // The filter in the program's form: "label|patterns|label|patterns||", patterns separated by
    // ';' (matched without regard to case).
    CAddFileDialog(QWidget* parent, const QString& filter);
    ~CAddFileDialog() override;

    // The folder to start in; a file's path starts in its folder with the file selected.
    void SetStartPath(const QString& path);

    // The drawing file under the cursor, whose thumbnail the preview shows; empty when the current
    // file is no drawing or does not exist.
    const QString& PreviewFile() const { return m_strPreviewFile; }
    QWidget* PreviewArea() const { return m_pPreviewArea; }

    // Qt's name filters of a filter in the program's form.
    static QStringList NameFilters(const QString& filter);

protected:
    // The dialog opens at its size hint or larger, wide enough that its list of files shows their
    // names, sizes, kinds and dates whole, and its side bar its places; files listed later (the
    // folder is read by a thread) widen it too, until the user sizes it.
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    // Widens the columns of the list and the side bar to their texts and the dialog with them
    // (never narrower, never beyond the screen).
    void FitToTexts();
    // The current file changed: the preview follows it.
    void OnFileNameChange(const QString& path);

    // The thumbnail reader (the DWG module's).
    std::unique_ptr<CAbstractPreview> m_pPreview;
    // The reader while the current file is a drawing, else null.
    CAbstractPreview* m_pCurrentPreviewer = nullptr;
    QString m_strPreviewFile;
    QGroupBox* m_pPreviewBox = nullptr;
    QWidget* m_pPreviewArea = nullptr;
    // Shown, and not sized by the user yet: the dialog follows the files listed.
    bool m_bFitting = false;
    bool m_bResizing = false;
};
