#pragma once
// The output pane "任务信息输出" at the bottom of the main frame: the results of the program's
// work, one coloured line each, on the tab "生成"; the tab "查找" stays empty. The main frame
// writes into it (CMainFrame::OutputReport, CMainFrame::OutputMessage) under its output lock.
#include "app/shell/DockPane.h"

class COutputList;
class CReport;
class QTabWidget;

class COutputWnd : public DockPane {
    Q_OBJECT
public:
    static constexpr int kId = 310;

    explicit COutputWnd(QWidget* parent = nullptr);

    // Appends a line to the first list; kinds as COutputList (0 message, 1 error, 2 warning).
    void AddLine(const QString& text, int kind);

    // The kind of a report code: negative codes are messages, 0 to 600 errors, above 600 warnings.
    static int KindOfCode(int code);
    // The line of a code and text: "E<code>:" for errors, "W<code>:" for warnings, nothing for
    // messages, then the text.
    static QString LineOfCode(int code, const QString& text);
    // The line of a report record: the code's line of the description, then ", " and the first
    // and ", " and the second user message when the second is not empty, else ", " and the first
    // when that is not empty.
    static QString LineOfRecord(int code, const QString& description, const QString& message1, const QString& message2);

    COutputList* BuildList() const { return m_pBuildList; }
    COutputList* FindList() const { return m_pFindList; }
    QTabWidget* Tabs() const { return m_pTabs; }

private:
    QTabWidget* m_pTabs = nullptr;
    COutputList* m_pBuildList = nullptr;
    COutputList* m_pFindList = nullptr;
};
