#pragma once
// Plain text from the control codes of drawing texts, and the rewrite of diameter symbols that
// the drawing's fonts cannot show.
#include <QString>

// Decodes multi-line text contents in place: "%%" codes, formatting codes dropped, "\P" as a
// carriage return, stacked fractions as "a/b", "\U+XXXX" and "\M+nXXXX" characters, escaped
// backslashes and braces.
void DecodeMTextString(QString& text);
// Decodes a single-line text in place: as multi-line contents, except that backslash codes other
// than escapes and character codes only lose their backslash.
void DecodeTextString(QString& text);
// The code page of a "\M+n" digit: 1 932, 2 950, 3 949, 4 1361, 5 936, any other the system's
// ANSI code page, which on this platform is taken to be 1252.
int GetMultiByteCodePage(int digit);
// "×%%C" and "×%%c" become "X%%C" and "X%%c"; U+2205 becomes "%%C" (single-line) or a font switch
// to Gulim around "%%C" (multi-line). True when anything was replaced.
bool ReplaceDiameterSymbols(QString& text, bool mtext);
