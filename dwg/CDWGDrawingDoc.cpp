#include "dwg/CDWGDrawingDoc.h"

#include "core/config/ConfigValues.h"
#include "core/model/CReport.h"
#include "core/model/CResourceString.h"
#include "dwg/DWGFileModule.h"
#include "dwg/DwgFontProvider.h"
#include "dwg/DwgPictureProvider.h"
#include "dwg/DWGUserPreference.h"
#include "dwg/DwgHandleText.h"
#include "dwg/SheetWalks.h"
#include "dwg/KitErrorText.h"
#include "host/CDelvanContex.h"
#include "platform/LeadingNumber.h"
#include "platform/Xml.h"

QD_IMPLEMENT_RUNTIME_CLASS(CDWGDrawingDoc, CDrawingDoc)

namespace {

constexpr int kLoadFailedStringId = 132;

// One layout or page setup as the project file keeps it: an element "LayoutDevice" of the element
// "LayoutDeviceList", the model-space mark written as -1.
const config::ConfigField<LayoutDevice> kLayoutDeviceFields[] = {
    {"LayoutName", &LayoutDevice::LayoutName},
    {"DwgHandle", config::FieldCodec<LayoutDevice>{
                      [](const LayoutDevice& entry) { return DwgHandleText::Write(entry.DwgHandle); },
                      [](LayoutDevice& entry, const QString& text) { entry.DwgHandle = DwgHandleText::Read(text); }}},
    {"ModeType", config::FieldCodec<LayoutDevice>{
                     [](const LayoutDevice& entry) { return entry.ModeType ? QStringLiteral("-1") : QStringLiteral("0"); },
                     [](LayoutDevice& entry, const QString& text) { entry.ModeType = platform::LeadingInt(text) != 0; }}},
};

std::unique_ptr<kit::DrawingContext> NewContext(const std::shared_ptr<kit::Database>& database)
{
    if (!database)
        return nullptr;
    auto context = std::make_unique<kit::DrawingContext>(database);
    context->setFontProvider(DwgFontProvider::instance());
    context->setPictureProvider(DwgPictureProvider::instance());
    return context;
}

// Device members of an entry, for the release operations.
using DeviceSlot = std::unique_ptr<kit::DisplayDevice> LayoutDevice::*;

void ReleaseDevices(CDWGDrawingDoc::LayoutDeviceList& entries, const kit::PlotSettings* objectId, DeviceSlot slot)
{
    for (const auto& entry : entries)
        if (!objectId || entry->objectId == objectId)
            (entry.get()->*slot).reset();
}

void EraseAndRelease(std::unique_ptr<kit::DisplayDevice>& device)
{
    if (!device)
        return;
    device->eraseAllViews();
    device.reset();
}

} // namespace

CDWGDrawingDoc::CDWGDrawingDoc()
{
    const CDwgSettingConfig& settings = DWGUserPreference::m_cDwgSettingConfig;
    if (settings.UsePlotStyle)
        m_strPlotStyleName = settings.PlotStyleName;
}

CDWGDrawingDoc::~CDWGDrawingDoc()
{
    SingleThreadGuard guard(m_cDrawLock);
    ClearLayoutDevices();
}

void CDWGDrawingDoc::ClearLayoutDevices()
{
    for (const auto& entry : m_lstLayoutDevices) {
        entry->previewDevice.reset();
        entry->printerDevice.reset();
        entry->screenDevice.reset();
    }
    m_lstLayoutDevices.clear();
}

kit::Error CDWGDrawingDoc::SetDatabase(std::shared_ptr<kit::Database> database)
{
    SingleThreadGuard guard(m_cDrawLock);
    // The entries and contexts of the previous database name its objects: they go with it.
    ClearLayoutDevices();
    m_pDatabase = std::move(database);
    m_pPrintContext = NewContext(m_pDatabase);
    m_pScreenContext = NewContext(m_pDatabase);
    if (!m_pDatabase)
        return {};

    if (const kit::Dictionary* layouts = m_pDatabase->layoutDictionary()) {
        for (const kit::Dictionary::Entry& e : layouts->entries()) {
            const kit::Object* object = m_pDatabase->objectByHandle(e.object);
            if (!object)
                continue;
            const auto* settings = dynamic_cast<const kit::PlotSettings*>(object);
            if (!settings)
                return kit::Error::make(kit::ErrorCode::UnexpectedStructure,
                                        QStringLiteral("layout %1 is no plot settings object").arg(e.name));
            auto entry = std::make_unique<LayoutDevice>();
            entry->objectId = settings;
            entry->DwgHandle = settings->handle;
            entry->ModeType = settings->isModelType();
            entry->LayoutName = e.name;
            m_lstLayoutDevices.push_back(std::move(entry));
        }
    }
    if (const kit::Dictionary* pageSetups = m_pDatabase->plotSettingsDictionary()) {
        for (const kit::Dictionary::Entry& e : pageSetups->entries()) {
            const auto* settings = m_pDatabase->objectAs<kit::PlotSettings>(e.object);
            if (!settings || !settings->isModelType())
                continue;
            auto entry = std::make_unique<LayoutDevice>();
            entry->objectId = settings;
            entry->DwgHandle = settings->handle;
            entry->ModeType = true;
            m_lstLayoutDevices.push_back(std::move(entry));
        }
    }
    return {};
}

int CDWGDrawingDoc::DelvInformation(int mode, CQuorelDelvanConfig* config, CDelvanContex* contex)
{
    const SheetWalks walks(*this);
    return CDrawingDoc::DelvInformation(mode, config, contex);
}

int CDWGDrawingDoc::LoadDoc(CDelvanContex* contex)
{
    SingleThreadGuard guard(g_cModuleLock);
    g_cModuleServices.SetContex(contex);
    kit::Error error;
    std::unique_ptr<kit::Database> read = g_cModuleServices.readFile(GetFileName(), &error);
    if (read) {
        read->header.lineweightDisplay = false;
        g_cModuleServices.LoadReferences(*read, GetFileName());
        error = SetDatabase(std::shared_ptr<kit::Database>(std::move(read)));
    } else if (error.isOk()) {
        // A read that gives no drawing has failed, whether or not the reader said why.
        error = kit::Error::make(kit::ErrorCode::CannotReadFile, GetFileName());
    }
    if (error.isOk()) {
        if (contex && contex->GetReport())
            contex->GetReport()->Flush();
        g_cModuleServices.SetContex(nullptr);
        return 1;
    }
    if (contex && contex->GetReport()) {
        const CResourceString failed(kLoadFailedStringId, QStringLiteral("文件加载失败"));
        contex->GetReport()->addRecord(error.number(), KitErrorText(error, GetFileName()), GetFileName(), failed.Text());
    }
    g_cModuleServices.SetContex(nullptr);
    return 0;
}

void CDWGDrawingDoc::ChangePlotStyle(const QString& name)
{
    SingleThreadGuard guard(m_cDrawLock);
    m_strPlotStyleName = name;
    for (const auto& entry : m_lstLayoutDevices) {
        EraseAndRelease(entry->previewDevice);
        EraseAndRelease(entry->printerDevice);
    }
    m_pPrintContext = NewContext(m_pDatabase);
}

void CDWGDrawingDoc::ReleaseScreenDevices(const kit::PlotSettings* objectId)
{
    SingleThreadGuard guard(m_cDrawLock);
    ReleaseDevices(m_lstLayoutDevices, objectId, &LayoutDevice::screenDevice);
}

void CDWGDrawingDoc::ReleasePrinterDevices(const kit::PlotSettings* objectId)
{
    SingleThreadGuard guard(m_cDrawLock);
    ReleaseDevices(m_lstLayoutDevices, objectId, &LayoutDevice::printerDevice);
}

void CDWGDrawingDoc::ReleasePreviewDevices(const kit::PlotSettings* objectId)
{
    SingleThreadGuard guard(m_cDrawLock);
    ReleaseDevices(m_lstLayoutDevices, objectId, &LayoutDevice::previewDevice);
}

LayoutDevice* CDWGDrawingDoc::FindLayoutDevice(const kit::PlotSettings* objectId)
{
    for (const auto& entry : m_lstLayoutDevices)
        if (entry->objectId == objectId)
            return entry.get();
    return m_lstLayoutDevices.empty() ? nullptr : m_lstLayoutDevices.front().get();
}

int CDWGDrawingDoc::SaveToXML(pugi::xml_document& doc, pugi::xml_node parent, int level)
{
    using namespace platform::xml;
    pugi::xml_node base = AppendElement(parent, "CDrawingDoc", level);
    if (!base || !CDrawingDoc::SaveToXML(doc, base, level + 1))
        return 0;
    if (!config::WriteItemList<LayoutDevice>(parent, "LayoutDeviceList", "LayoutDevice", m_lstLayoutDevices,
                                             {kLayoutDeviceFields}, level, config::ListEnd::Always)
        || !AppendTextElement(parent, "PlotStyleName", m_strPlotStyleName, level))
        return 0;
    return CloseElement(parent, level) ? 1 : 0;
}

int CDWGDrawingDoc::LoadFromXML(pugi::xml_node node, CDelvanContex* contex, void* data)
{
    ClearLayoutDevices();
    if (!node)
        return 0;
    for (pugi::xml_node child : node.children()) {
        if (platform::xml::IsElement(child, "CDrawingDoc"))
            CDrawingDoc::LoadFromXML(child, contex, data);
        else if (platform::xml::IsElement(child, "LayoutDeviceList"))
            LoadLayoutDevices(child);
        else if (platform::xml::IsElement(child, "PlotStyleName"))
            m_strPlotStyleName = platform::xml::ElementText(child);
    }
    return 1;
}

void CDWGDrawingDoc::LoadLayoutDevices(pugi::xml_node list)
{
    // The drawing's own entries are the truth once it is read.
    if (m_pDatabase)
        return;
    config::ReadItemList<LayoutDevice>(list, "LayoutDevice", {kLayoutDeviceFields}, [this](LayoutDevice entry) {
        m_lstLayoutDevices.push_back(std::make_unique<LayoutDevice>(std::move(entry)));
    });
}
