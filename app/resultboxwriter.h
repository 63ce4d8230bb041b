#pragma once
// Shows a search's growing result text in a tab's result box at a cost
// linear in the text: the box is emptied once, and every batch of lines is
// appended at the end in one edit block, so the box lays out each batch
// once and never sets its whole text again. The lines that stand for a file
// get its link (resultlink.h) as they arrive.
//
// Up to kLinesPerBlock lines share a block of the document, joined by line
// separators: the document's cost of an append is mostly per block, and a
// line separator reads as "\n" in toPlainText() and breaks the line where
// the box shows it. Each block
// is given its number of lines for the box's scroll bar, which counts the
// lines of the blocks not laid out yet as their layout would.

#include <QStringView>
#include <QTextBlock>
#include <QTextCursor>

#include <deque>

#include "resultlink.h"

class QPlainTextEdit;

class ResultBoxWriter {
public:
    static constexpr int kLinesPerBlock = 16;

    // Empties the box. Its undo history is switched off: the box is read-only,
    // and a long run would otherwise keep one undo step per batch.
    explicit ResultBoxWriter(QPlainTextEdit* box);
    ResultBoxWriter(const ResultBoxWriter&) = delete;
    ResultBoxWriter& operator=(const ResultBoxWriter&) = delete;

    // The links of the linked lines still to come, in the order of their
    // text: the first link's lines follow the lines of the links given
    // before. Each takes effect once append has written its lines; one with
    // no path holds the place of lines that stand for no file.
    void expectLinks(QList<LinkedLines> links);
    // Whole lines, each ending in "\n"; nothing for an empty text.
    void append(QStringView lines);
    // One file's lines and their link at once, after every expected link's
    // lines have been appended.
    void appendLinked(QStringView lines, const ResultLink& link);

    // Appends made while one lives are one edit of the box: it lays out its
    // end and tells its views once, when the last goes, instead of after
    // each append.
    class Edit {
    public:
        explicit Edit(ResultBoxWriter& writer) : m_cursor(writer.m_end) { m_cursor.beginEditBlock(); }
        ~Edit() { m_cursor.endEditBlock(); }
        Edit(const Edit&) = delete;
        Edit& operator=(const Edit&) = delete;

    private:
        QTextCursor& m_cursor;
    };

private:
    struct Pending {
        int firstLine;
        LinkedLines link;
    };
    void linkWrittenLines();

    QPlainTextEdit* m_box; // not owned
    QTextCursor m_end;     // at the end of the text
    std::deque<Pending> m_pending;
    int m_nextLinkedLine = 0; // where the next expected link's lines begin
    int m_written = 0;        // lines ended by their "\n"
    // The first line not yet linked: its block, its place among the block's
    // lines and its number. Links go on from it, a line after the other,
    // without a search by number.
    QTextBlock m_toLink;
    int m_toLinkInBlock = 0;
    int m_toLinkNumber = 0;
};
