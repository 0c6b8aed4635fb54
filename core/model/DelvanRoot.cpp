#include "core/model/DelvanRoot.h"

#include "core/config/CCandidatePaperList.h"
#include "core/config/CPdfConvertConfig.h"
#include "core/config/CPredefineDrawingFormList.h"
#include "core/config/CPrintSettingConfig.h"
#include "core/config/CProportionList.h"
#include "core/extraction/CBOMConfig.h"
#include "core/extraction/CBOMTable.h"
#include "core/extraction/CBomDefine.h"
#include "core/extraction/CQuorelDelvanConfig.h"
#include "core/extraction/CText.h"
#include "core/model/CDrawingDoc.h"
#include "core/model/CDrawingWindow.h"
#include "core/model/CProductStructure.h"
#include "core/model/CQuorelArchive.h"
#include "core/model/CViewPort.h"

#include <mutex>

void DelvanRootInitialize()
{
    static std::once_flag once;
    std::call_once(once, [] {
        const platform::RuntimeClass* classes[] = {
            &CQuorelObject::GetThisClass(),
            &CQuorelArchive::GetThisClass(),
            &CDrawingDoc::GetThisClass(),
            &CViewPort::GetThisClass(),
            &CDrawingWindow::GetThisClass(),
            &CProductUnit::GetThisClass(),
            &CProductStructureNode::GetThisClass(),
            &CProductStructure::GetThisClass(),
            &CQuorelDelvanConfig::GetThisClass(),
            &CText::GetThisClass(),
            &CBOMConfig::GetThisClass(),
            &CBomDefine::GetThisClass(),
            &CBOMTable::GetThisClass(),
            &CPrintSettingConfig::GetThisClass(),
            &CPdfConvertConfig::GetThisClass(),
            &CPredefineDrawingFormList::GetThisClass(),
            &CProportionList::GetThisClass(),
            &CCandidatePaperList::GetThisClass(),
        };
        for (const platform::RuntimeClass* cls : classes)
            platform::ClassRegistry::Register(cls);
    });
}
