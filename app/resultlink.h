#pragma once
// What a line of a result box stands for: the file a found path or an error
// line names, kept with the line's block of the box so that the design
// window and the file manager open the file by its bytes, whatever the line
// shows of its name.

#include <QString>

#include <string>
#include <vector>

class QTextBlock;
class QTextDocument;

namespace run {
struct FileResult;
struct NearDesign;
} // namespace run

struct ResultLink {
    // As the run lists it (run::fromLocalPath): run::toLocalPath gives back
    // the file's bytes.
    QString path;
    // The reader's message for an error line; empty for a found file.
    QString message;
};

// A link with the number of lines its text takes in the box: an error
// message may hold line breaks of its own.
struct LinkedLines {
    ResultLink link;
    int lines = 1;
};

// The box's text of one result (Matched or Failed, each line ending in
// "\n"; empty for the others) with its link. The path in the line is shown
// by displayPath.
struct ResultBoxLines {
    QString text;
    LinkedLines link;
};
ResultBoxLines resultBoxLines(const std::string& path, const run::FileResult& result);
// The line of a design that came near, which stands for its file as a
// found line does.
ResultBoxLines resultBoxLines(const run::NearDesign& design);

// The lines of one block of a result box. The box joins many lines into
// one block with line separators, as its document's cost is per block; its
// text, toPlainText() and what it shows are those of one block per line.
struct BoxLine {
    int start = 0;   // in the block
    ResultLink link; // none when its path is empty
};
// Replaces the lines a block had; a block with none stands for no file.
void setBoxLines(QTextBlock block, std::vector<BoxLine> lines);
// The block's lines, to be linked as their links come, or nullptr.
std::vector<BoxLine>* boxLinesOf(const QTextBlock& block);
// Where the line that holds a position of a result box's document lies:
// from its start in the document to the next line's start (or its block's
// end), and its link; false for a block of no such lines.
struct BoxLineSpan {
    int start = 0;
    int end = 0;
    const ResultLink* link = nullptr;
};
bool boxLineAt(const QTextDocument* document, int position, BoxLineSpan& span);
// The link of the line that holds a position of a result box's document
// (a cursor's position, an index of its toPlainText()), or nullptr for a
// line that stands for no file.
const ResultLink* resultLinkAt(const QTextDocument* document, int position);
