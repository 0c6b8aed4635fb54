// shx-compile SOURCE.shp OUT.shx: compiles a shape source (the text form of shape fonts) into a
// compiled shape font, so that tests can draw with small fonts of our own.
//
// Source: lines starting with ';' are comments. A definition is a header line
// "*number,size,name" followed by its bytes, comma separated, over any number of lines up to the
// next '*'. Numbers with a leading zero are hexadecimal ("012" is 0x12, "-043" is -0x43),
// parentheses only group. The size in the header is not trusted: it is counted again. Shape 0
// holds the font's measures: above, below, modes, 0.
// The first line chooses the kind: "*UNIFONT,count,name" followed by the line
// "above,below,modes,encoding,type,0" makes a Unicode font; "*BIGFONT count,ranges,first,last,..."
// a big font with its lead-byte ranges; anything else an ordinary shape font.
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// One definition as read: the bytes stand without the name's closing zero, which Definition adds
// on output.
struct Shape {
    std::string name;
    std::vector<std::uint8_t> bytes;
};

// What Parse hands to Compile. The unifont members and the ranges are filled only by their own
// kind of header. The map keeps the shapes in ascending order of number, and Compile relies on
// this for the first and last number and the order of the index.
struct Source {
    enum Kind { Shapes, Unifont, BigFont } kind = Shapes;
    std::string unifontName;
    std::vector<std::uint8_t> unifontInfo;
    std::vector<std::pair<int, int>> ranges;
    std::map<std::uint32_t, Shape> shapes;
};

std::string Trim(const std::string& s)
{
    const auto first = s.find_first_not_of(" \t\r\n");
    if (first == std::string::npos)
        return {};
    return s.substr(first, s.find_last_not_of(" \t\r\n") - first + 1);
}

// "012" hexadecimal, "12" decimal, with an optional sign.
long Number(std::string token)
{
    // The sign goes first so that the zero test sees the digits: "-043" becomes "043", is read as
    // 0x43 = 67 and returns -67. A single "0" is too short for the hexadecimal branch and is read
    // as decimal.
    token = Trim(token);
    bool negative = false;
    if (!token.empty() && (token[0] == '-' || token[0] == '+')) {
        negative = token[0] == '-';
        token = token.substr(1);
    }
    if (token.empty())
        throw std::runtime_error("empty number");
    const long value = token.size() > 1 && token[0] == '0' ? std::stol(token, nullptr, 16) : std::stol(token, nullptr, 10);
    return negative ? -value : value;
}

// Serves headers and bytes alike. Parentheses are dropped before the split, so "3,(1,-2)" gives
// three items; items that are empty or blank are left out, so a trailing comma does no harm.
std::vector<std::string> Split(const std::string& text)
{
    std::vector<std::string> out;
    std::string cleaned;
    for (char c : text)
        if (c != '(' && c != ')')
            cleaned += c;
    std::stringstream in(cleaned);
    std::string token;
    while (std::getline(in, token, ','))
        if (!Trim(token).empty())
            out.push_back(Trim(token));
    return out;
}

// Takes signed and unsigned bytes, hence the range -128 to 255; a negative value is stored as its
// two's complement, so "-043" (-67) becomes 0xBD. Anything outside throws, and main reports it.
std::vector<std::uint8_t> Bytes(const std::string& text)
{
    std::vector<std::uint8_t> out;
    for (const std::string& token : Split(text)) {
        const long v = Number(token);
        if (v < -128 || v > 255)
            throw std::runtime_error("byte out of range: " + token);
        out.push_back(static_cast<std::uint8_t>(v & 0xFF));
    }
    return out;
}

Source Parse(std::istream& in)
{
    Source source;
    std::string line;
    std::string header;
    std::string body;
    bool first = true;
    // Stores the definition gathered so far and clears header and body for the next one. It does
    // nothing while no header has been read, as at the first '*'.
    auto flush = [&] {
        if (header.empty())
            return;
        const std::vector<std::string> parts = Split(header);
        if (parts.empty())
            throw std::runtime_error("empty definition header");
        std::string upper = parts[0];
        for (char& c : upper)
            c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        if (upper.rfind("UNIFONT", 0) == 0) {
            source.kind = Source::Unifont;
            source.unifontName = parts.size() > 2 ? parts[2] : std::string();
            source.unifontInfo = Bytes(body);
        } else if (upper.rfind("BIGFONT", 0) == 0) {
            source.kind = Source::BigFont;
            // "BIGFONT count" shares its first token with the count.
            std::vector<std::string> values = parts;
            // For "BIGFONT 4,1,129,159" the first item "BIGFONT 4" is cut to "4", and the pairs
            // start at index 2, giving the range 129 to 159. Neither the count nor the number of
            // ranges is used: Compile counts both from what was read.
            values[0] = Trim(values[0].substr(7));
            for (std::size_t i = 2; i + 1 < values.size(); i += 2)
                source.ranges.emplace_back(static_cast<int>(Number(values[i])), static_cast<int>(Number(values[i + 1])));
        } else {
            Shape shape;
            shape.name = parts.size() > 2 ? parts[2] : std::string();
            shape.bytes = Bytes(body);
            // The number follows the same rule as the bytes, so "*041" and "*65" name the same
            // shape; a later definition of a number replaces the earlier one.
            source.shapes[static_cast<std::uint32_t>(Number(parts[0]))] = shape;
        }
        header.clear();
        body.clear();
    };
    while (std::getline(in, line)) {
        line = Trim(line);
        if (line.empty() || line[0] == ';')
            continue;
        if (line[0] == '*') {
            flush();
            header = line.substr(1);
            first = false;
            continue;
        }
        if (first)
            throw std::runtime_error("bytes before the first definition");
        // Lines are joined with a comma so that the last number of one and the first of the next
        // stay apart; if the line already ends with a comma, Split drops the empty item.
        body += body.empty() ? line : "," + line;
    }
    // No '*' follows the last definition, so it has to be stored here.
    flush();
    return source;
}

// Low byte first, whatever the machine's own order: 0x1234 is written as 34 12. Bits above the
// sixteenth are dropped.
void Put16(std::vector<std::uint8_t>& out, std::uint32_t v)
{
    out.push_back(static_cast<std::uint8_t>(v & 0xFF));
    out.push_back(static_cast<std::uint8_t>((v >> 8) & 0xFF));
}

void Put32(std::vector<std::uint8_t>& out, std::uint32_t v)
{
    Put16(out, v & 0xFFFF);
    Put16(out, v >> 16);
}

void PutText(std::vector<std::uint8_t>& out, const std::string& text)
{
    out.insert(out.end(), text.begin(), text.end());
}

// The name, a zero, then the bytes: name "A" with bytes 1, 2, 0 gives the five bytes 41 00 01 02
// 00. The sizes written by Compile are those of this whole block, name and zero included.
std::vector<std::uint8_t> Definition(const Shape& shape)
{
    std::vector<std::uint8_t> d(shape.name.begin(), shape.name.end());
    d.push_back(0);
    d.insert(d.end(), shape.bytes.begin(), shape.bytes.end());
    return d;
}

std::vector<std::uint8_t> Compile(const Source& s)
{
    std::vector<std::uint8_t> out;
    switch (s.kind) {
    case Source::Shapes: {
        PutText(out, "AutoCAD-86 shapes 1.0\r\n\x1A");
        const std::uint32_t firstNumber = s.shapes.empty() ? 0 : s.shapes.begin()->first;
        const std::uint32_t lastNumber = s.shapes.empty() ? 0 : s.shapes.rbegin()->first;
        Put16(out, firstNumber);
        Put16(out, lastNumber);
        Put16(out, static_cast<std::uint32_t>(s.shapes.size()));
        // The whole index comes before the bodies. It holds no offsets, so the second loop must
        // write the bodies in the same order for the sizes to locate them.
        for (const auto& [number, shape] : s.shapes) {
            Put16(out, number);
            Put16(out, static_cast<std::uint32_t>(Definition(shape).size()));
        }
        for (const auto& entry : s.shapes) {
            const auto d = Definition(entry.second);
            out.insert(out.end(), d.begin(), d.end());
        }
        break;
    }
    case Source::Unifont: {
        PutText(out, "AutoCAD-86 unifont 1.0\r\n\x1A");
        // The extra one counts the font's own record, written next with a size but no number. Here
        // each shape's number and size stand directly before its body, without a separate index.
        Put32(out, static_cast<std::uint32_t>(s.shapes.size() + 1));
        std::vector<std::uint8_t> info(s.unifontName.begin(), s.unifontName.end());
        info.push_back(0);
        info.insert(info.end(), s.unifontInfo.begin(), s.unifontInfo.end());
        Put16(out, static_cast<std::uint32_t>(info.size()));
        out.insert(out.end(), info.begin(), info.end());
        for (const auto& [number, shape] : s.shapes) {
            const auto d = Definition(shape);
            Put16(out, number);
            Put16(out, static_cast<std::uint32_t>(d.size()));
            out.insert(out.end(), d.begin(), d.end());
        }
        break;
    }
    case Source::BigFont: {
        PutText(out, "AutoCAD-86 bigfont 1.0\r\n\x1A");
        Put16(out, 8);
        // One empty entry of padding, as the index of real big fonts has.
        const std::uint32_t entries = static_cast<std::uint32_t>(s.shapes.size() + 1);
        Put16(out, entries);
        Put16(out, static_cast<std::uint32_t>(s.ranges.size()));
        for (const auto& [a, b] : s.ranges) {
            Put16(out, static_cast<std::uint32_t>(a));
            Put16(out, static_cast<std::uint32_t>(b));
        }
        // Bodies start after what is written so far plus the whole index, at 8 bytes an entry
        // (number 2, size 2, offset 4). With one range and two shapes, 35 bytes are out and three
        // entries take 24, so the first body lies at 59; if it is 5 bytes long, the next lies at
        // 64.
        std::uint32_t offset = static_cast<std::uint32_t>(out.size() + entries * 8);
        std::vector<std::uint8_t> bodies;
        for (const auto& [number, shape] : s.shapes) {
            const auto d = Definition(shape);
            Put16(out, number);
            Put16(out, static_cast<std::uint32_t>(d.size()));
            Put32(out, offset);
            offset += static_cast<std::uint32_t>(d.size());
            bodies.insert(bodies.end(), d.begin(), d.end());
        }
        // The padding entry was counted in the offsets, so leaving it out would put every body 8
        // bytes before its stated place.
        for (int i = 0; i < 8; ++i)
            out.push_back(0);
        out.insert(out.end(), bodies.begin(), bodies.end());
        break;
    }
    }
    return out;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::cerr << "usage: shx-compile SOURCE.shp OUT.shx\n";
        return 2;
    }
    try {
        std::ifstream in(argv[1]);
        if (!in)
            throw std::runtime_error(std::string("cannot read ") + argv[1]);
        // Parsing and compiling finish before the output is opened, so an error in the source
        // leaves an existing output file as it was.
        const std::vector<std::uint8_t> compiled = Compile(Parse(in));
        // Binary mode keeps the bytes exact where text mode would alter line ends.
        std::ofstream out(argv[2], std::ios::binary);
        out.write(reinterpret_cast<const char*>(compiled.data()), static_cast<std::streamsize>(compiled.size()));
        if (!out)
            throw std::runtime_error(std::string("cannot write ") + argv[2]);
    } catch (const std::exception& e) {
        std::cerr << "shx-compile: " << argv[1] << ": " << e.what() << "\n";
        return 1;
    }
    return 0;
}
