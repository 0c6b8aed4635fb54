#pragma once
// Splits DXF data into groups, ASCII or binary. Values point into the data, which must outlive
// the tokenizer. One group can be pushed back.
#include "kit/dxf/DxfGroup.h"

#include <QByteArrayView>

namespace kit {

class DxfTokenizer {
public:
    enum class Format { Ascii, Binary };

    // Throws DxfFailure (NotADrawing) when the data is neither form of DXF.
    explicit DxfTokenizer(QByteArrayView data);

    Format format() const { return m_format; }

    // The next group; false at the end of the data. Throws DxfFailure on a malformed group.
    bool next(DxfGroup& group);
    void pushBack() { m_pushedBack = true; }

    static constexpr char kBinarySentinel[] = "AutoCAD Binary DXF\r\n\x1a";

private:
    bool nextAscii(DxfGroup& group);
    bool nextBinary(DxfGroup& group);
    std::string_view line();
    void need(std::size_t bytes) const;

    const char* m_data;
    std::size_t m_size;
    std::size_t m_pos = 0;
    std::size_t m_line = 0;
    Format m_format = Format::Ascii;
    bool m_oneByteCodes = false;
    bool m_pushedBack = false;
    DxfGroup m_current;
};

} // namespace kit
