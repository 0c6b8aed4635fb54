/*
 * Builds, loads and saves pugixml trees in which the layout is part of the tree. Elements are
 * appended after a text node holding their line break and tabs, and saving adds no formatting of
 * its own. Loading a file reads its bytes and hands them to the string loader, which either fills
 * the document or leaves it empty with an error text. Indentation between elements is dropped on
 * loading, so a loaded tree saved again comes out without it.
 */
#include "platform/Xml.h"

#include <QFile>
#include <cstring>
#include <sstream>

namespace platform::xml {

unsigned ParseFlags()
{
    // Comments and the XML declaration are not in parse_default; without these flags they would be
    // lost between loading and saving.
    return pugi::parse_default | pugi::parse_ws_pcdata_single | pugi::parse_declaration | pugi::parse_comments;
}

pugi::xml_node AppendIndent(pugi::xml_node parent, int tabs)
{
    pugi::xml_node node = parent.append_child(pugi::node_pcdata);
    std::string text(1, '\n');
    // A negative count is clamped to 0, since cast to size_t it would become a huge length.
    text.append(static_cast<size_t>(tabs > 0 ? tabs : 0), '\t');
    node.set_value(text.c_str());
    return node;
}

pugi::xml_node AppendElement(pugi::xml_node parent, const char* name, int level)
{
    // `level` is the depth of the parent: for a parent at level 1 the child is indented by two
    // tabs.
    AppendIndent(parent, level + 1);
    return parent.append_child(name);
}

pugi::xml_node AppendTextElement(pugi::xml_node parent, const char* name, const QString& text, int level,
                                 bool preserve)
{
    pugi::xml_node element = AppendElement(parent, name, level);
    if (!element)
        return element;
    if (preserve)
        element.append_attribute("xml:space").set_value("preserve");
    // Empty text adds no text node, so the element stays childless.
    if (!text.isEmpty())
        element.append_child(pugi::node_pcdata).set_value(text.toUtf8().constData());
    return element;
}

namespace {

bool PreservesSpace(pugi::xml_node element)
{
    // The nearest xml:space decides: "default" on an inner element overrides "preserve" further
    // out.
    for (pugi::xml_node node = element; node; node = node.parent()) {
        const pugi::xml_attribute attr = node.attribute("xml:space");
        if (attr)
            return std::strcmp(attr.value(), "preserve") == 0;
    }
    return false;
}

bool IsBlank(const std::string& text)
{
    return text.find_first_not_of(" \t\r\n") == std::string::npos;
}

} // namespace

QString ElementText(pugi::xml_node element)
{
    std::string text;
    for (pugi::xml_node child : element.children())
        if (child.type() == pugi::node_pcdata || child.type() == pugi::node_cdata)
            text += child.value();
    // The test runs on the joined text, so blank pieces beside real text are kept.
    if (!text.empty() && IsBlank(text) && !PreservesSpace(element))
        return QString();
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

bool IsElement(pugi::xml_node node, const char* name)
{
    return node.type() == pugi::node_element && std::strcmp(node.name(), name) == 0;
}

QString ParseErrorText(const QByteArray& text, const pugi::xml_parse_result& result)
{
    const QString what = QString::fromUtf8(result.description());
    // The offset counts bytes of the text only when the parser read it as UTF-8 unconverted.
    if (result.encoding != pugi::encoding_utf8 || result.offset < 0 || result.offset > text.size())
        return QStringLiteral("%1 at offset %2").arg(what).arg(result.offset);
    qsizetype line = 1, column = 1;
    for (qsizetype i = 0; i < result.offset; ++i) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (c == '\n') {
            ++line;
            column = 1;
        } else if ((c & 0xC0) != 0x80) { // continuation bytes belong to the character before
            ++column;
        }
    }
    return QStringLiteral("%1 at line %2, column %3").arg(what).arg(line).arg(column);
}

bool LoadString(pugi::xml_document& doc, const QByteArray& utf8, QString* error)
{
    doc.reset();
    const pugi::xml_parse_result result =
        doc.load_buffer(utf8.constData(), static_cast<size_t>(utf8.size()), ParseFlags(), pugi::encoding_auto);
    if (!result) {
        if (error)
            *error = ParseErrorText(utf8, result);
        // pugixml keeps what it had parsed before the error; this drops that partial tree.
        doc.reset();
        return false;
    }
    return true;
}

bool LoadFile(pugi::xml_document& doc, const QString& path, QString* error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        doc.reset();
        if (error)
            *error = file.errorString();
        return false;
    }
    return LoadString(doc, file.readAll(), error);
}

QByteArray SaveToBytes(const pugi::xml_document& doc)
{
    std::ostringstream out;
    // format_no_declaration only stops pugixml from adding a default declaration; one present in
    // the tree is still written.
    doc.save(out, "", pugi::format_raw | pugi::format_no_declaration, pugi::encoding_utf8);
    const std::string text = out.str();
    return QByteArray(text.data(), static_cast<qsizetype>(text.size()));
}

} // namespace platform::xml
