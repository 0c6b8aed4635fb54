#pragma once
// Where the DXF writer puts its groups: ASCII lines or binary records, strings encoded by the
// drawing's codec.
#include "kit/db/Handle.h"
#include "kit/db/Point3.h"
#include "kit/text/TextCodec.h"

#include <QByteArray>
#include <QString>

#include <cstdint>

namespace kit {

class DxfSink {
public:
    enum class Format { Ascii, Binary };

    // A binary sink starts with the binary DXF sentinel unless told it continues other data.
    DxfSink(Format format, TextCodec& codec, bool startOfFile = true);

    void string(int code, const QString& value);
    void latin(int code, const char* value); // plain ASCII names and markers
    void real(int code, double value);
    void integer(int code, std::int64_t value);
    void bytes(int code, const QByteArray& value); // split into chunks of 127 bytes
    void handle(int code, Handle value) { string(code, value.toString()); }
    void point(int code, const Point3& p, bool withZ = true);

    QByteArray take() { return std::move(m_out); }

    // The release the file is written for (2000, 2004, 2007, ...): some records differ by it.
    void setRelease(int release) { m_release = release; }
    int release() const { return m_release; }

private:
    void code(int code);
    void rawString(int code, const QByteArray& bytes);

    Format m_format;
    TextCodec& m_codec;
    QByteArray m_out;
    int m_release = 2000;
};

} // namespace kit
