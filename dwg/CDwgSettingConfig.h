#pragma once
// The settings of the DWG module: how a drawing becomes viewports (recognised frames, or layouts
// and page setups), which spaces are looked at, how frames are measured, the plot-style tables of
// printing and PDF output, the substitute of missing fonts, proxy explosion and the support
// folders. Kept in "DwgSettingConfig.xml" of a configuration set; a project may hold its own copy
// among its custom configurations. The member names are the element names, in member order.
#include "core/config/FieldTableObject.h"

#include <QString>
#include <cstdint>

class CDelvanContex;
class CQuorelProject;

class CDwgSettingConfig : public config::FieldTableObject<CDwgSettingConfig> {
    QD_DECLARE_RUNTIME_CLASS(CDwgSettingConfig)
public:
    // Results of Compare.
    enum : std::uint32_t {
        kEqual = 0,
        kOutputDiffers = 2,       // plot styles, fonts, proxies or support folders
        kViewPortsDiffer = 4,     // how viewports are built from a drawing
    };

    CDwgSettingConfig() = default;
    // The copy has handle 0 and is not modified; every setting is copied.
    CDwgSettingConfig(const CDwgSettingConfig& other) = default;
    // Copies every setting; the target keeps its handle and modified flag.
    CDwgSettingConfig& operator=(const CDwgSettingConfig& other) = default;

    // kViewPortsDiffer when a setting of viewport building differs (whatever else differs),
    // else kOutputDiffers when any other setting differs, else kEqual. Texts compare exactly.
    std::uint32_t Compare(const CDwgSettingConfig& other) const;

    // Reads "DwgSettingConfig.xml" of the set (the current industry when empty): 1 when it was
    // read or does not exist (settings unchanged), 0 when it cannot be parsed.
    int Load(const QString& industry = QString());
    // Writes the file of the set, creating its folder: 1, or 0 when it could not be written.
    int Save(const QString& industry = QString());

    int SaveToXML(pugi::xml_document& doc, pugi::xml_node parent, int level) override;
    int LoadFromXML(pugi::xml_node node, CDelvanContex* contex, void* data) override;

    // The project's own copy: its first custom configuration of this class, or null.
    static CDwgSettingConfig* OfProject(const CQuorelProject* project);
    // The settings a piece of work uses: its project's copy when there is one, else the
    // module-wide settings.
    static const CDwgSettingConfig& Effective(const CQuorelProject* project);
    static const CDwgSettingConfig& Effective(const CDelvanContex* contex);

    int CharacterizeMode = 1;           // 1 recognise frames; other values: layouts and page setups
    int SpaceToPrint = 1;               // bit 1 model space, bit 2 paper space
    int UsingCurPageSetting = 1;        // 1 each layout's own page setup; 0 named page setups too
    QString IsoGutterMargin = QStringLiteral("25");        // mm
    QString AnsiGutterMargin = QStringLiteral("15.748");   // mm (0.62 inch)
    QString IsoFrameSideLimite = QStringLiteral("50");     // mm
    QString AnsiFrameSideLimite = QStringLiteral("2");     // inch
    int UsePlotStyle = 0;
    QString PlotStyleName;              // plot-style table of printing and PLT output
    int UsePlotStyleForPDF = 0;
    QString PlotStyleNameForPDF;
    int UseDefaultFont = 0;
    QString DefaultFont;                // substitute of a missing font that is not TrueType
    int ExplodeProxyEnt = 0;            // explode proxy entities for frame recognition
    QString SupportFilePath1;           // support folders, tried in this order
    QString SupportFilePath2;
    QString SupportFilePath3;
    QString SupportFilePath4;
    QString SupportFilePath5;
};
