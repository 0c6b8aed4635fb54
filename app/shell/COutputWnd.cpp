/*
 * Turns report codes and records into output lines and appends them to the first of two tabbed
 * lists. The text helpers are static and rest on KindOfCode, so a line's prefix follows the same
 * ranges as its kind. AddLine takes the kind from its caller and does not look at the text.
 */
#include "app/shell/COutputWnd.h"

#include "app/shell/COutputList.h"
#include "core/model/CResourceString.h"

#include <QTabWidget>

COutputWnd::COutputWnd(QWidget* parent) : DockPane(kId, 135, QStringLiteral("任务信息输出"), parent)
{
    m_pTabs = new QTabWidget;
    m_pTabs->setTabPosition(QTabWidget::South);
    m_pTabs->setDocumentMode(true);
    m_pBuildList = new COutputList(m_pTabs);
    m_pFindList = new COutputList(m_pTabs);
    const CResourceString build(40652, QStringLiteral("生成"));
    const CResourceString find(40653, QStringLiteral("查找"));
    m_pTabs->addTab(m_pBuildList, build.Text());
    m_pTabs->addTab(m_pFindList, find.Text());
    for (COutputList* list : {m_pBuildList, m_pFindList})
        connect(list, &COutputList::hideRequested, this, &QWidget::hide);
    SetContent(m_pTabs);
}

void COutputWnd::AddLine(const QString& text, int kind)
{
    m_pBuildList->AddLine(text, kind);
}

int COutputWnd::KindOfCode(int code)
{
    // -1 gives 0, 600 gives 1 and 601 gives 2, the numbers COutputList uses for its kinds.
    if (code < 0)
        return 0;
    return code <= 600 ? 1 : 2;
}

QString COutputWnd::LineOfCode(int code, const QString& text)
{
    switch (KindOfCode(code)) {
    case 1:
        // The text is joined on after arg() has run, so a "%1" inside it stays as it is.
        return QStringLiteral("E%1:").arg(code) + text;
    case 2:
        return QStringLiteral("W%1:").arg(code) + text;
    default:
        return text;
    }
}

QString COutputWnd::LineOfRecord(int code, const QString& description, const QString& message1,
                                 const QString& message2)
{
    QString line = LineOfCode(code, description);
    // An empty first message still keeps its place: code 12 with "x", "" and "b" gives "E12:x, ,
    // b".
    if (!message2.isEmpty())
        line += QStringLiteral(", ") + message1 + QStringLiteral(", ") + message2;
    else if (!message1.isEmpty())
        line += QStringLiteral(", ") + message1;
    return line;
}
