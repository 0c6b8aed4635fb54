#pragma once
// The font of a PDF file's invisible words (the searchable texts over characters drawn as
// outlines). Each character has a code of its own: a character of the basic plane is coded by its
// code point, one beyond it by a code of the surrogate range, which no character uses; the
// file's map from codes to characters gives back exactly the characters written. (A real font's
// map cannot: its glyphs are shared, as a CJK character's with its radical, and a reader then
// takes one character for the other.)
//
// The font program is an empty TrueType font of one blank glyph, every code one em wide: the words
// are never drawn, so no shapes are needed and nothing depends on the fonts of the machine that
// reads the file.
#include <QByteArray>
#include <QHash>
#include <QString>

class PdfFileWriter;

class PdfTextLayerFont {
public:
    // The codes of the text as a hex string for the Tj operator, and how many there are.
    QByteArray Codes(const QString& text, int* count);
    bool IsUsed() const { return m_used; }

    // Writes the font (composite font, its descendant, descriptor, program and the map back to
    // characters) as the object id.
    void Write(PdfFileWriter& file, int id) const;

    // The font program on its own, a valid TrueType file.
    static QByteArray FontProgram();
    // The map of the codes used back to characters (a CMap), for the pages' readers.
    QByteArray ToUnicodeMap() const;

private:
    quint16 CodeOf(char32_t character);

    bool m_used = false;
    bool m_highBytes[256] = {}; // high bytes of the basic-plane codes used
    QHash<char32_t, quint16> m_beyondPlane; // characters beyond the basic plane -> their codes
};
