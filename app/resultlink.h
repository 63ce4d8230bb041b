#pragma once
// What a line of a result box stands for: the file a found path or an error
// line names, kept with the line's block of the box so that the design
// window and the file manager open the file by its bytes, whatever the line
// shows of its name.

#include <QString>

#include <string>

class QTextBlock;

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

// Each block holds one link at most; setting it again replaces it.
void setResultLink(QTextBlock block, const ResultLink& link);
// The link of a block, or nullptr for a line that stands for no file.
const ResultLink* resultLinkOf(const QTextBlock& block);
