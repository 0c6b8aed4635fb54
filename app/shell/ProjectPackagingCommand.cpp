/*
 * Proposes an archive path, lets the user change it, and starts the packaging dialog with the
 * chosen path. Both prompts go through UserPrompts::Current().
 */
#include "app/shell/ProjectPackagingCommand.h"

#include "app/shell/CProjectPackagingDlg.h"
#include "app/shell/CQuorelDelvanDoc.h"
#include "app/shell/UserPrompts.h"
#include "office/project/ProjectPackager.h"

#include <QDialog>
#include <QFileInfo>

QString ProposedPackagePath(const CQuorelDelvanDoc& document)
{
    QString name = ProjectPackager::ProjectFileName(document.GetTitle());
    // Drops the four characters of an ending such as ".bom" before the new one is added.
    name.chop(4);
    name += QStringLiteral(".zip");
    const QString projectPath = document.GetPathName();
    // A project never saved has no folder, so the bare name is proposed.
    return projectPath.isEmpty() ? name : QFileInfo(projectPath).absolutePath() + u'/' + name;
}

int RunProjectPackaging(QWidget* parent, CQuorelDelvanDoc& document)
{
    const QString location = UserPrompts::Current().SaveFileName(
        parent, QStringLiteral("项目打包"), ProposedPackagePath(document), QStringLiteral("项目打包文件 (*.zip)"));
    if (location.isEmpty())
        return QDialog::Rejected;
    CProjectPackagingDlg dialog(parent, document, location);
    return UserPrompts::Current().RunDialog(dialog);
}
