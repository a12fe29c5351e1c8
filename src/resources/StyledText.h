#pragma once

#include <QString>

#include <vector>

class QTextCharFormat;
class QTextDocument;
class QTextEdit;
class QWidget;

// The one markup of help, rules and summary texts: "<b>" and "</b>" around
// the parts shown in bold; the whole text is shown at 12 points. The marks
// are the exact lower-case sequences; nothing else is markup.
namespace Globals {

struct BoldRun
{
    int start = 0;  // in characters (UTF-16 units) of the plain text
    int length = 0; // at least 1
    bool operator==(const BoldRun&) const = default;
};

struct StyledText
{
    QString text;              // the text without its marks
    std::vector<BoldRun> bold; // in text order, never overlapping
};

// The plain text and its bold runs. Pairs are matched left to right; a "</b>"
// with no open "<b>" before it stays in the text as ordinary characters; a
// "<b>" inside a bold part is removed and continues that part; a "<b>" that
// is never closed is removed and makes the rest of the text bold. Empty
// pairs are removed and make nothing bold. Every run lies inside the text.
StyledText ParseStyledText(const QString& markup);

// Replaces the content of a styled text area (a QTextEdit or QTextBrowser)
// or of a document with `markup` rendered: the whole text at 12 points, the
// marked parts bold. The area's font family and colours are left as they are.
void SetStyledText(const QString& markup, QTextEdit* area);
void SetStyledText(const QString& markup, QTextDocument* document);
// The same with formats of the caller's own for the plain and bold parts.
void SetStyledText(const QString& markup, QTextDocument* document, const QTextCharFormat& plain,
                   const QTextCharFormat& bold);

// A read-only area for styled texts, named `name`: white, black text at the
// design's 12-pixel size, a vertical scroll bar only, lines wrapped at its
// width, no undo; Tab moves the focus on, and the selection is hidden while
// the window is inactive.
QTextEdit* MakeStyledTextArea(QWidget* parent, const char* name);

} // namespace Globals
