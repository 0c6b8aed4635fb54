#pragma once
// XML helpers over pugixml for the stored-object layout: one element per field whose text is the
// field's value, indentation written as text nodes (a line feed and tabs), exact-name child walks,
// and whitespace-only texts kept only under xml:space="preserve".
#include <QString>
#include <pugixml.hpp>

namespace platform::xml {

// Parse flags that keep the text nodes a reader needs: whitespace-only text of an element that
// has no other child (so that xml:space="preserve" values survive).
unsigned ParseFlags();

// Appends a text node of a line feed and `tabs` tab characters.
pugi::xml_node AppendIndent(pugi::xml_node parent, int tabs);

// Appends an indentation (line feed and level + 1 tabs) and a new child element; returns the child.
pugi::xml_node AppendElement(pugi::xml_node parent, const char* name, int level);

// Appends an indentation and a child element holding `text`. With `preserve` the element gets
// xml:space="preserve", for values that may consist of blanks.
pugi::xml_node AppendTextElement(pugi::xml_node parent, const char* name, const QString& text,
                                 int level, bool preserve = false);

// Closes an element's children: a line feed and `level` tabs.
inline pugi::xml_node CloseElement(pugi::xml_node parent, int level) { return AppendIndent(parent, level); }

// The text of an element (its direct text children joined). A text of blanks only counts as empty
// unless the element or an ancestor has xml:space="preserve".
QString ElementText(pugi::xml_node element);

// True when the node is an element of exactly that name (case counts).
bool IsElement(pugi::xml_node node, const char* name);

// The first child element of that exact name, or a null node.
inline pugi::xml_node Child(pugi::xml_node parent, const char* name) { return parent.child(name); }

// Conversions between Qt's UTF-16 and pugixml's UTF-8.
inline QString ToQString(const char* utf8) { return QString::fromUtf8(utf8); }
inline QByteArray ToUtf8(const QString& text) { return text.toUtf8(); }

// Loads a file or a string with ParseFlags(); false (and an empty document) on any error, which
// `error` then names: the system's reason when the file cannot be read, else what the parser
// found and where ("Start-end tags mismatch at line 3, column 7").
bool LoadFile(pugi::xml_document& doc, const QString& path, QString* error = nullptr);
bool LoadString(pugi::xml_document& doc, const QByteArray& utf8, QString* error = nullptr);

// What the parser found wrong in `text` and where: its description, then the line and column
// (counted in characters from 1) of the failed parse's offset.
QString ParseErrorText(const QByteArray& text, const pugi::xml_parse_result& result);

// Writes the document as UTF-8 exactly as it stands (indentation lives in its text nodes).
QByteArray SaveToBytes(const pugi::xml_document& doc);

} // namespace platform::xml
