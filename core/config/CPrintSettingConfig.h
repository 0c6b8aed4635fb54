#pragma once
// Settings for printing drawing windows on a printer or plotter and for writing PLT files:
// units, printer and paper, margins, the layout of drawings on sheets, the shrinking of each
// drawing's print range, colour, quality, resolution, line widths, PLT file naming and the
// watermark. Lengths marked 0.1 mm are tenths of a millimetre whatever the units system.
// Stored in "PrintSettingConfig.xml" of a configuration set; the member names are the element
// names, in member order.
#include "core/config/CWaterMarkConfig.h"
#include "core/config/FieldTableObject.h"

#include <QString>
#include <cstdint>

class CPrintSettingConfig : public config::FieldTableObject<CPrintSettingConfig> {
    QD_DECLARE_RUNTIME_CLASS(CPrintSettingConfig)
public:
    CPrintSettingConfig() = default;
    // The copy has handle 0 and is not modified; every setting is copied.
    CPrintSettingConfig(const CPrintSettingConfig& other) = default;
    // Copies every setting; the target keeps its handle and modified flag.
    CPrintSettingConfig& operator=(const CPrintSettingConfig& other) = default;

    // 0 when every setting, the watermark included, is equal; else 1. The handle is not compared.
    std::uint32_t Compare(const CPrintSettingConfig& other) const;

    // Reads "PrintSettingConfig.xml" of the set (the current industry when empty): 1 when it was
    // read or does not exist (settings unchanged), 0 when it cannot be parsed (settings unchanged).
    int Load(const QString& industry);
    // Writes the file of the set, creating its folder: 1, or 0 when it could not be written (an
    // existing file then stays as it was).
    int Save(const QString& industry);

    int SaveToXML(pugi::xml_document& doc, pugi::xml_node parent, int level) override;
    int LoadFromXML(pugi::xml_node node, CDelvanContex* contex, void* data) override;

    std::uint16_t UnitsSystem = 1;          // 1 metric, 0 inch
    QString PrinterName;
    std::uint16_t MediaType = 0;            // 0 roll, else cut sheets
    std::uint16_t PrinterOption = 0;        // 0 one printer, 1 the candidate papers
    std::uint16_t PaperSize = 256;          // paper-size code; 256 user-defined
    int PaperWidth = 4200;                  // 0.1 mm
    int PaperLength = 2970;                 // 0.1 mm
    int AdditionalMargin = 0;
    int ALMargin = 10;                      // 0.1 mm
    int ARMargin = 10;
    int ATMargin = 10;
    int ABMargin = 10;
    int CanBeLandscape = 1;
    int PrintToPltFile = 0;
    int PaperLengthLimit = 2500;            // mm
    int AutoFit = 1;
    int HGap = 2;                           // mm
    int VGap = 2;                           // mm
    int Deflate = 0;
    int LeftDeflate = 250;                  // 0.1 mm
    int RightDeflate = 50;
    int TopDeflate = 50;
    int BottomDeflate = 50;
    int OffsetX = 0;
    int OffsetY = 0;
    int ColorMode = 0;                      // 0 black and white, 1 colour, 2 greyscale
    int LineWithScale = 50;                 // line-width factor times 50; negative: automatic
    int PrintQuility = 0;                   // 0 best, 1 normal, 2 fast
    int PrintPrecision = 20;                // dots per millimetre
    int ArrangeMode = 0;
    int AlignMode = 0;                      // 0 top left, 1 top right, 2 bottom left, 3 bottom right, 4 centre
    int MinFormSize = 1270;                 // 0.1 mm
    int PDFPrintOption = 0;
    int TaskToPLTOption = 0;                // 0 one file per drawing, 1 one file per job
    int PLTFilePathOption = 1;              // nonzero: PLTFilePath; 0: beside the drawing
    int UseSubDirectory = 1;
    QString SubDirectoryName = QStringLiteral("PLT");
    QString WholeTaskPLTFileName;
    QString IndividualPLTFileName;
    QString PLTFilePath = QStringLiteral("PLT");
    int AppendTimeToPLTName = 0;
    int AutoOpenPLTFilePath = 1;
    CWaterMarkConfig WaterMarkConfig;
};
