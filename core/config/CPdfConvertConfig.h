#pragma once
// Settings for converting drawing windows to PDF files through a PDF printer: units, the
// printer, own size or a given sheet, PDF file naming and folder, margins, the shrinking of each
// drawing's print range, colour, quality, resolution, line widths and the watermark. Members that
// share a name with a print setting mean the same. Stored in "PdfConvertConfig.xml" of a
// configuration set; the member names are the element names, in member order.
#include "core/config/CWaterMarkConfig.h"
#include "core/config/FieldTableObject.h"

#include <QString>
#include <cstdint>

class CPdfConvertConfig : public config::FieldTableObject<CPdfConvertConfig> {
    QD_DECLARE_RUNTIME_CLASS(CPdfConvertConfig)
public:
    CPdfConvertConfig() = default;
    // The copy has handle 0 and is not modified; every setting is copied.
    CPdfConvertConfig(const CPdfConvertConfig& other) = default;
    // Copies every setting; the target keeps its handle and modified flag.
    CPdfConvertConfig& operator=(const CPdfConvertConfig& other) = default;

    // 0 when every setting, the watermark included, is equal; else 1.
    std::uint32_t Compare(const CPdfConvertConfig& other) const;

    // Reads "PdfConvertConfig.xml" of the set (the current industry when empty): 1 when it was
    // read or does not exist (settings unchanged), 0 when it cannot be parsed (settings unchanged).
    int Load(const QString& industry);
    // Writes the file of the set, creating its folder: 1, or 0 when it could not be written.
    int Save(const QString& industry);

    int SaveToXML(pugi::xml_document& doc, pugi::xml_node parent, int level) override;
    int LoadFromXML(pugi::xml_node node, CDelvanContex* contex, void* data) override;

    int UnitsSystem = 1;                    // 1 metric, 0 inch
    QString VirtualPrinterName;
    int OutputFormSizeOption = 0;           // 0 own size, 1 the sheet PaperWidth x PaperLength
    int PaperWidth = 2100;                  // 0.1 mm
    int PaperLength = 2970;                 // 0.1 mm
    int MinFormSize = 1270;                 // 0.1 mm
    int TaskToPDFOption = 0;                // 0 one file per drawing, 1 one file per job
    int PDFFilePathOption = 0;              // nonzero: PDFFilePath; 0: beside the drawing
    int UseSubDirectory = 1;
    QString SubDirectoryName;
    QString WholeTaskPDFFileName;
    QString IndividualPDFFileName;
    QString PDFFilePath;
    int AppendTimeToPDFName = 0;
    int AutoOpenPDFFilePath = 1;
    int HaveMargin = 1;
    int LMargin = 10;                       // 0.1 mm
    int RMargin = 10;
    int TMargin = 10;
    int BMargin = 10;
    int Deflate = 0;
    int LeftDeflate = 25;                   // 0.1 mm
    int RightDeflate = 5;
    int TopDeflate = 5;
    int BottomDeflate = 5;
    int ColorMode = 0;
    int LineWithScale = 50;
    int PrintQuility = 0;
    int PrintPrecision = 25;                // dots per millimetre
    CWaterMarkConfig WaterMarkConfig;
};
