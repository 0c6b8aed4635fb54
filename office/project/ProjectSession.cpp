#include "office/project/ProjectSession.h"

#include "core/extraction/CBOMTable.h"
#include "core/extraction/CQuorelDelvanConfig.h"
#include "core/config/CCandidatePaperList.h"
#include "core/config/CPdfConvertConfig.h"
#include "core/config/CPredefineDrawingFormList.h"
#include "core/config/CPrintSettingConfig.h"
#include "core/config/CProportionList.h"
#include "core/model/CDrawingDoc.h"
#include "core/model/CDrawingWindow.h"
#include "core/model/CProductStructure.h"
#include "office/output/CPrintSheet.h"
#include "office/project/ProjectFileWriter.h"
#include "platform/DurableFile.h"

#include <QSaveFile>

ProjectSession::ProjectSession()
{
    m_cProject.m_pOwner = this;
}

ProjectSession::~ProjectSession()
{
    m_cSelection.clear();
    m_cSheetList.clear();
    m_cSheets.clear();
}

bool ProjectSession::WriteProjectFile(QIODevice& device, QString* error)
{
    ProjectFileWriter writer(device);
    const auto write = [&writer](CQuorelObject* object) {
        if (object)
            writer.WriteObject(*object);
    };
    writer.WriteHeader();
    write(m_cProject.m_pQuorelDelvanConfig.get());
    for (int i = 0; i < m_cProject.m_cBomConfig.GetBomDefineCount(); ++i)
        write(m_cProject.m_cBomConfig.GetBomDefineAt(i));
    write(m_cProject.m_pProportionList.get());
    write(m_cProject.m_pPredefineDrawingFormList.get());
    write(m_cProject.m_pCandidatePaperList.get());
    write(m_cProject.m_pPrintSettingConfig.get());
    write(m_cProject.m_pPdfConvertConfig.get());
    for (const auto& config : m_cProject.CustomConfigs())
        write(config.get());
    writer.WriteIndustryRecord(m_cProject.m_strIndustryName);
    for (const auto& doc : m_cProject.m_cDrawingDocs)
        write(doc.get());
    for (const auto& window : m_cProject.m_cDrawingWindows)
        write(window.get());
    write(m_cProject.m_pProductStructure.get());
    for (const auto& table : m_cProject.m_cBomTables)
        write(table.get());
    writer.Finish();
    if (writer.Failed() && error)
        *error = writer.ErrorString();
    return !writer.Failed();
}

bool ProjectSession::WriteProjectFile(const QString& path, QString* error)
{
    // The new file is written beside the old one and takes its place only once it is complete.
    QSaveFile file(path);
    QString reason;
    bool written = file.open(QIODevice::WriteOnly);
    if (!written)
        reason = file.errorString();
    else if (!(written = WriteProjectFile(file, &reason)))
        file.cancelWriting();
    else
        written = platform::CommitDurably(file, &reason);
    if (!written && error)
        *error = reason;
    return written;
}
