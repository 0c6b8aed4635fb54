/*
 * Turns formatted text contents into coloured outlines placed around an attachment point. The data
 * passes through three stages: Parse cuts the decoded string into runs of one format, Typesetter
 * shapes the runs word by word and fills lines with them, and layout gives the lines their base
 * lines and shifts the block. Glyphs come from the shaper at height 1 and are scaled when a word
 * is added. Pieces are kept relative to their line until the end, because the alignment shifts
 * need the finished widths and the block height.
 */
#include "kit/render/MTextLayout.h"

#include "kit/render/FontProvider.h"
#include "kit/render/TextShaper.h"

#include <QTransform>

#include <algorithm>
#include <cmath>

namespace kit {

namespace {

constexpr double kDegree = 3.14159265358979323846 / 180.0;
constexpr double kLinePitch = 5.0 / 3.0;
constexpr double kStackScale = 0.7;

// The formatting in force at one point of the string. It is copied whole into runs and onto the
// brace stack, so restoring a group is a plain assignment.
struct Format {
    QString family;
    QString codePage;         // of the drawing, for big fonts
    double height = 1.0;
    double widthFactor = 1.0;
    double oblique = 0.0;
    double tracking = 1.0;
    // Empty means the text's own colour, which the caller supplies.
    std::optional<DisplayColor> color;
    bool underline = false, overline = false, strike = false;
};

// One piece of text with one format; a stacked fraction keeps its two parts.
struct Run {
    Format format;
    QString text;
    bool stacked = false;
    QString upper, lower;
    QChar stackKind;          // '/', '#' or '^'
    // A new line starts after this run, even when its text is empty.
    bool paragraphEnd = false;
};

// Reads "value;" after a code.
QString ReadArgument(const QString& s, qsizetype& i)
{
    // Without a semicolon the rest of the string is the value and i moves to the end, which
    // finishes the parse.
    const qsizetype end = s.indexOf(QLatin1Char(';'), i);
    const QString value = end < 0 ? s.mid(i) : s.mid(i, end - i);
    i = end < 0 ? s.size() : end + 1;
    return value;
}

// "\H2.5;" is absolute, "\H0.5x;" relative to the current height.
double Scaled(const QString& value, double current)
{
    QString v = value.trimmed();
    const bool relative = v.endsWith(QLatin1Char('x'), Qt::CaseInsensitive);
    if (relative)
        v.chop(1);
    bool ok = false;
    const double number = v.toDouble(&ok);
    // The negated comparison also catches NaN. A value that is unreadable, zero or negative leaves
    // the current setting as it is.
    if (!ok || !(number > 0) || !std::isfinite(number))
        return current;
    // With a current height of 10, "2x" gives 20 and "2" gives 2.
    return relative ? current * number : number;
}

// Text gathers in current until a format change, a paragraph end or a stack closes the run. The
// fonts serve just to turn font names into families.
std::vector<Run> Parse(const QString& s, const Format& base, FontProvider& fonts)
{
    std::vector<Run> runs;
    std::vector<Format> stack;
    Format f = base;
    Run current{f, {}, false, {}, {}, {}, false};
    // Empty runs are dropped, so a row of format codes leaves nothing behind. A paragraph end
    // counts as content, so "\P\P" makes a blank line.
    auto flush = [&] {
        if (!current.text.isEmpty() || current.stacked || current.paragraphEnd)
            runs.push_back(current);
        current = Run{f, {}, false, {}, {}, {}, false};
    };
    auto setFormat = [&](const Format& next) {
        // The gathered text must go out first, while it still carries the old format.
        flush();
        f = next;
        current.format = f;
    };
    for (qsizetype i = 0; i < s.size(); ++i) {
        const QChar c = s[i];
        if (c == QLatin1Char('{')) {
            stack.push_back(f);
            continue;
        }
        if (c == QLatin1Char('}')) {
            // A closing brace without an opening one is dropped and changes nothing.
            if (!stack.empty()) {
                Format back = stack.back();
                stack.pop_back();
                setFormat(back);
            }
            continue;
        }
        // A backslash at the very end has no code after it and is kept as text.
        if (c != QLatin1Char('\\') || i + 1 >= s.size()) {
            current.text += c;
            continue;
        }
        const QChar code = s[++i];
        // i now stands on the first character after the code. The cases step back by one because
        // the loop adds one again: in "\H2x;AB" the argument ends with i at 5, the step back gives
        // 4, and the loop goes on at 5, the "A".
        ++i;
        Format next = f;
        switch (code.unicode()) {
        case 'P': case 'N':
            current.paragraphEnd = true;
            flush();
            --i;
            break;
        case '~': current.text += QChar(0x00A0); --i; break;
        case '\\': case '{': case '}': current.text += code; --i; break;
        case 'f': case 'F': {
            // "\Ffamily|b0|i0;" names a family or font file; "\Ftxt.shx,big.shx;" a shape
            // font with its big font.
            const QString arg = ReadArgument(s, i);
            const QString font = arg.section(QLatin1Char('|'), 0, 0);
            next.family = fonts.familyFor(font.section(QLatin1Char(','), 0, 0).trimmed(),
                                          font.section(QLatin1Char(','), 1, 1).trimmed(), base.codePage);
            setFormat(next);
            --i;
            break;
        }
        case 'H': next.height = Scaled(ReadArgument(s, i), f.height); setFormat(next); --i; break;
        case 'W': next.widthFactor = Scaled(ReadArgument(s, i), f.widthFactor); setFormat(next); --i; break;
        case 'T': next.tracking = Scaled(ReadArgument(s, i), f.tracking); setFormat(next); --i; break;
        case 'Q': next.oblique = ReadArgument(s, i).toDouble() * kDegree; setFormat(next); --i; break;
        case 'C': {
            const int index = ReadArgument(s, i).toInt();
            // Index 0, 256 and unreadable values go back to the text's own colour.
            next.color = index >= 1 && index <= 255 ? std::optional(DisplayColor::index(index)) : std::nullopt;
            setFormat(next);
            --i;
            break;
        }
        case 'c': {
            // A true colour, stored with blue in the low byte.
            const unsigned value = ReadArgument(s, i).toUInt();
            // The lowest and third bytes change places and the middle one stays, so 255 becomes
            // 0xFF0000.
            const std::uint32_t rgb = ((value & 0xFF) << 16) | (value & 0xFF00) | ((value >> 16) & 0xFF);
            next.color = DisplayColor::trueColor(rgb);
            setFormat(next);
            --i;
            break;
        }
        case 'L': next.underline = true; setFormat(next); --i; break;
        case 'l': next.underline = false; setFormat(next); --i; break;
        case 'O': next.overline = true; setFormat(next); --i; break;
        case 'o': next.overline = false; setFormat(next); --i; break;
        case 'K': next.strike = true; setFormat(next); --i; break;
        case 'k': next.strike = false; setFormat(next); --i; break;
        case 'S': {
            const QString arg = ReadArgument(s, i);
            // Text before the stack must become a run of its own first, to keep the reading order.
            flush();
            Run stacked{f, {}, true, {}, {}, QLatin1Char('/'), false};
            qsizetype split = -1;
            // The first separator without a backslash before it divides the parts: "1/2" gives "1"
            // above, "2" below and the kind '/'.
            for (qsizetype k = 0; k < arg.size(); ++k)
                if ((arg[k] == QLatin1Char('/') || arg[k] == QLatin1Char('#') || arg[k] == QLatin1Char('^'))
                    && (k == 0 || arg[k - 1] != QLatin1Char('\\'))) {
                    split = k;
                    break;
                }
            stacked.upper = split < 0 ? arg : arg.left(split);
            stacked.lower = split < 0 ? QString() : arg.mid(split + 1);
            // With no separator the whole argument is the upper part, and '^' keeps addStack from
            // drawing a bar.
            stacked.stackKind = split < 0 ? QLatin1Char('^') : arg[split];
            runs.push_back(stacked);
            --i;
            break;
        }
        case 'A': case 'p': case 'X': case 'q':
            ReadArgument(s, i);   // alignment, paragraph and column settings are not drawn
            --i;
            break;
        default:
            // An unknown code stays visible as typed, backslash included.
            current.text += QLatin1Char('\\');
            current.text += code;
            --i;
            break;
        }
    }
    flush();
    return runs;
}

// One laid-out piece of a line: its outline at the line's origin and its width.
struct Placed {
    std::optional<DisplayColor> color;
    QPainterPath outline;
    QPainterPath strokes;
    // x is measured from the start of the line and is set by place.
    double x = 0, width = 0;
};

struct Line {
    std::vector<Placed> pieces;
    double width = 0;
    // Stays 0 on a line without pieces, where layout takes the base height instead.
    double height = 0;   // largest character height
};

bool IsBreakable(QChar c)
{
    // CJK characters begin at U+2E80 and need no space between them to break a line.
    return c == QLatin1Char(' ') || c.unicode() >= 0x2E80;
}

// Fills lines from left to right. Runs must come in reading order, because a word goes onto the
// last line or opens a new one after it.
class Typesetter {
public:
    // The first line exists from the start, so m_lines.back() is valid for the first word.
    Typesetter(FontProvider& fonts, double wrapWidth) : m_shaper(fonts), m_wrap(wrapWidth) { m_lines.emplace_back(); }

    // Moves the lines out, so no run may be added afterwards.
    std::vector<Line> take() { return std::move(m_lines); }

    void addRun(const Run& run)
    {
        if (run.stacked) {
            addStack(run);
        } else {
            // Words (with their trailing space) or single Chinese characters are the units of wrapping.
            qsizetype start = 0;
            for (qsizetype i = 0; i < run.text.size(); ++i)
                if (IsBreakable(run.text[i])) {
                    // A space stays with the word before it, while a CJK character first closes
                    // that word and then becomes one itself. "AB CD" gives "AB " here and "CD"
                    // after the loop.
                    const qsizetype end = run.text[i] == QLatin1Char(' ') ? i + 1 : i;
                    if (end > start)
                        addWord(run.format, run.text.mid(start, end - start));
                    if (run.text[i] != QLatin1Char(' ')) {
                        addWord(run.format, run.text.mid(i, 1));
                    }
                    start = i + 1;
                }
            if (start < run.text.size())
                addWord(run.format, run.text.mid(start));
        }
        if (run.paragraphEnd)
            m_lines.emplace_back();
    }

private:
    QTransform formatTransform(const Format& f) const
    {
        // Scales to the character height and slants in proportion to y, so the base line stays
        // put. At height 10 and 15 degrees, the top of a character moves 2.68 to the right.
        return QTransform(f.height * f.widthFactor, 0, std::tan(f.oblique) * f.height, f.height, 0, 0);
    }

    void place(Line& line, Placed piece, double height)
    {
        piece.x = line.width;
        line.width += piece.width;
        line.height = std::max(line.height, height);
        line.pieces.push_back(std::move(piece));
    }

    void decorate(QPainterPath& path, const Format& f, double width)
    {
        // The bars are added after the format transform, in line units, so obliquing does not
        // slant them. At height 10 the underline fills y from -2.6 to -2.
        const double thick = f.height * 0.06;
        if (f.underline)
            path.addRect(QRectF(0, -f.height * 0.2 - thick, width, thick));
        if (f.overline)
            path.addRect(QRectF(0, f.height * 1.2, width, thick));
        if (f.strike)
            path.addRect(QRectF(0, f.height * 0.5 - thick / 2, width, thick));
    }

    void addWord(const Format& f, const QString& word)
    {
        const TextShaper::Shape shape = m_shaper.shape(word, f.family, f.tracking);
        Placed piece;
        piece.color = f.color;
        piece.outline = formatTransform(f).map(shape.outline);
        piece.strokes = formatTransform(f).map(shape.strokes);
        piece.width = shape.advance * f.height * f.widthFactor;
        decorate(piece.outline, f, piece.width);
        Line& line = m_lines.back();
        // A word too wide for any line stays on an empty one instead of leaving a blank line
        // before it. The small tolerance lets a word that just fits survive rounding, and a lone
        // space never wraps.
        if (m_wrap > 0 && !line.pieces.empty() && line.width + piece.width > m_wrap * 1.0001
            && word.trimmed().size() > 0)
            m_lines.emplace_back();
        // The last line is looked up again, because emplace_back may have moved the lines and left
        // the reference dangling.
        place(m_lines.back(), std::move(piece), f.height);
    }

    void addStack(const Run& run)
    {
        Format small = run.format;
        small.height *= kStackScale;
        const TextShaper::Shape upper = m_shaper.shape(run.upper, small.family, small.tracking);
        const TextShaper::Shape lower = m_shaper.shape(run.lower, small.family, small.tracking);
        const double scale = small.height * small.widthFactor;
        const double w = std::max(upper.advance, lower.advance) * scale;
        Placed piece;
        piece.color = run.format.color;
        piece.width = w + run.format.height * 0.2;
        const double h = run.format.height;
        auto add = [&](const TextShaper::Shape& part, double x, double y) {
            // The parts are scaled first and then moved, so x and y are in line units.
            const QTransform at = formatTransform(small) * QTransform::fromTranslate(x, y);
            piece.outline.addPath(at.map(part.outline));
            piece.strokes.addPath(at.map(part.strokes));
        };
        if (run.stackKind == QLatin1Char('^')) {
            // Superscript over subscript, without a bar.
            add(upper, 0, h * 0.6);
            add(lower, 0, -h * 0.3);
        } else {
            // Centres the narrower part: widths of 3 and 7 give offsets of 2 and 0.
            const double ux = (w - upper.advance * scale) / 2, lx = (w - lower.advance * scale) / 2;
            add(upper, ux, h * 0.6);
            add(lower, lx, -h * 0.4);
            // At height 10 the bar lies from 4.5 to 5, between the upper base line at 6 and the
            // lower part, whose 7 high characters stand on -4.
            piece.outline.addRect(QRectF(0, h * 0.45, w, h * 0.05));
        }
        Line& line = m_lines.back();
        if (m_wrap > 0 && !line.pieces.empty() && line.width + piece.width > m_wrap * 1.0001)
            m_lines.emplace_back();
        place(m_lines.back(), std::move(piece), h);
    }

    TextShaper m_shaper;
    double m_wrap;
    std::vector<Line> m_lines;
};

} // namespace

std::vector<MTextLayout::Piece> MTextLayout::layout(const Parameters& p) const
{
    Format base;
    base.family = p.family;
    base.codePage = p.codePage;
    base.height = p.height > 0 ? p.height : 1.0;
    base.widthFactor = p.widthFactor > 0 ? p.widthFactor : 1.0;
    base.oblique = p.oblique;
    // Decoded before parsing, so Parse meets the resulting characters as ordinary contents.
    const QString contents = TextShaper::decodeSpecialCodes(p.contents);
    Typesetter typesetter(m_fonts, p.width);
    for (const Run& run : Parse(contents, base, m_fonts))
        typesetter.addRun(run);
    std::vector<Line> lines = typesetter.take();
    // Trailing blank lines would add to the block height and push middle and bottom attached text
    // up. Blank lines further up keep their space.
    while (!lines.empty() && lines.back().pieces.empty())
        lines.pop_back();
    if (lines.empty())
        return {};

    const double factor = p.lineSpacingFactor > 0 ? p.lineSpacingFactor : 1.0;
    // The reference width is the least width of the block; a word that could not be wrapped widens
    // it.
    double blockWidth = p.width;
    for (const Line& line : lines)
        blockWidth = std::max(blockWidth, line.width);
    // Base lines from the top of the block down.
    std::vector<double> baselines;
    double y = 0;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const double h = lines[i].height > 0 ? lines[i].height : base.height;
        // The first base line lies one character height below the top. At height 10 and factor 1
        // the base lines are -10, -26.67 and -43.33; a taller line moves further down, a smaller
        // one does not move closer.
        y -= i == 0 ? h : kLinePitch * factor * std::max(h, base.height);
        baselines.push_back(y);
    }
    // Reaches down to the last base line, so descenders are not counted and bottom attachment puts
    // that base line on the point.
    const double blockHeight = -y;
    // Numbers outside 1 to 9 count as top left. For 6, the column is 5 % 3 = 2 and the row 5 / 3 =
    // 1: right, middle.
    const int attachment = p.attachment >= 1 && p.attachment <= 9 ? p.attachment : 1;
    const int column = (attachment - 1) % 3;   // 0 left, 1 centre, 2 right
    const int row = (attachment - 1) / 3;      // 0 top, 1 middle, 2 bottom
    const double shiftY = row == 0 ? 0.0 : (row == 1 ? blockHeight / 2 : blockHeight);
    const double shiftX = column == 0 ? 0.0 : (column == 1 ? -blockWidth / 2 : -blockWidth);

    std::vector<Piece> pieces;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const Line& line = lines[i];
        // Lines are aligned within the block as well. In a block 50 wide, a line of 30 starts at
        // -25 + 10 = -15 when centred and at -50 + 20 = -30 when right aligned.
        const double lineX = shiftX + (column == 0 ? 0.0 : (column == 1 ? (blockWidth - line.width) / 2 : blockWidth - line.width));
        for (const Placed& placed : line.pieces) {
            // Undecorated spaces have nothing to draw and must not start a piece of their own
            // colour.
            if (placed.outline.isEmpty() && placed.strokes.isEmpty())
                continue;
            const QTransform at = QTransform::fromTranslate(lineX + placed.x, baselines[i] + shiftY);
            // Joins neighbours of one colour, across lines too. Red, plain, red stays three
            // pieces, in reading order.
            if (pieces.empty() || pieces.back().color != placed.color)
                pieces.push_back(Piece{placed.color, {}, {}});
            pieces.back().outline.addPath(at.map(placed.outline));
            pieces.back().strokes.addPath(at.map(placed.strokes));
        }
    }
    return pieces;
}

} // namespace kit
