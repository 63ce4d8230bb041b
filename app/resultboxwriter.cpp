#include "resultboxwriter.h"

#include <QPlainTextDocumentLayout>
#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>

#include <algorithm>
#include <utility>
#include <vector>

namespace {

// The box's layout, which counts a block not laid out yet as the lines it
// holds. The box's scroll bar spans the lines its layout counts, and the
// stock layout counts each such block as one line: the writer sets each
// block's count as it goes in, and the stock layout keeps it, but whenever
// the text's width changes (the window resized, the scroll bar appearing)
// it lays everything out again and counts every block as one line.
class ResultBoxLayout : public QPlainTextDocumentLayout {
public:
    explicit ResultBoxLayout(QTextDocument* document) : QPlainTextDocumentLayout(document)
    {
        // Told before the box places its scroll bar again.
        connect(this, &QAbstractTextDocumentLayout::update, this, [this] {
            if (countsLost())
                countLines();
        });
    }

protected:
    void documentChanged(int from, int removed, int added) override
    {
        QPlainTextDocumentLayout::documentChanged(from, removed, added);
        for (QTextBlock b = document()->findBlock(from); b.isValid() && b.position() <= from + added;
             b = b.next()) {
            if (linesOf(b) > 1)
                m_probe = b.blockNumber();
        }
    }

private:
    static int linesOf(const QTextBlock& block)
    {
        const std::vector<BoxLine>* lines = boxLinesOf(block);
        return lines ? static_cast<int>(lines->size()) : 0;
    }
    // Laying out again clears every block's layout and counts it as one
    // line; the last block of several lines shows whether it has happened.
    bool countsLost() const
    {
        // By number: a block handle kept would outlive the blocks of a text
        // that was cleared, and the stock layout tells of the empty text
        // that follows before anything here hears of it.
        const QTextBlock probe = document()->findBlockByNumber(m_probe);
        return probe.isValid() && linesOf(probe) > 1 && probe.layout()->lineCount() == 0 &&
               probe.lineCount() == 1;
    }
    void countLines()
    {
        for (QTextBlock b = document()->firstBlock(); b.isValid(); b = b.next()) {
            if (b.layout()->lineCount() == 0 && linesOf(b) > 1)
                b.setLineCount(linesOf(b));
        }
    }

    int m_probe = -1; // the number of the last block of several lines
};

} // namespace

ResultBoxWriter::ResultBoxWriter(QPlainTextEdit* box) : m_box(box)
{
    QTextDocument* document = m_box->document();
    if (!dynamic_cast<ResultBoxLayout*>(document->documentLayout()))
        document->setDocumentLayout(new ResultBoxLayout(document));
    m_box->document()->setUndoRedoEnabled(false);
    m_box->clear();
    m_end = QTextCursor(m_box->document());
    m_toLink = m_box->document()->firstBlock();
}

void ResultBoxWriter::expectLinks(QList<LinkedLines> links)
{
    // Moved along, not copied: a link's two texts would otherwise be counted
    // up and down at every step, for every line of a run.
    for (LinkedLines& l : links) {
        const int lines = l.lines;
        m_pending.push_back({m_nextLinkedLine, std::move(l)});
        m_nextLinkedLine += lines;
    }
    linkWrittenLines();
}

void ResultBoxWriter::append(QStringView lines)
{
    if (lines.isEmpty())
        return;
    m_end.movePosition(QTextCursor::End);
    QTextBlock block = m_end.block();
    const int from = m_end.position();
    // The last block is empty after a text that ended in "\n"; otherwise its
    // last line goes on with this text.
    std::vector<BoxLine> blockLines;
    if (std::vector<BoxLine>* had = boxLinesOf(block))
        blockLines = std::move(*had); // the block is given them back below
    bool lineOpen = from > block.position();
    int linesInBlock = static_cast<int>(blockLines.size());

    // The lines' starts in the document, and the text with the "\n" inside
    // a block made line separators. Each line's end is found by indexOf: a
    // look at every character cost the GUI thread more than the links.
    QString text = lines.toString();
    QChar* const chars = text.data();
    std::vector<int> starts;
    for (qsizetype i = 0; i < text.size();) {
        if (!lineOpen) {
            starts.push_back(from + static_cast<int>(i));
            ++linesInBlock;
            lineOpen = true;
        }
        const qsizetype end = text.indexOf(QLatin1Char('\n'), i);
        if (end < 0)
            break;
        lineOpen = false;
        ++m_written;
        if (linesInBlock < kLinesPerBlock && end + 1 < text.size()) {
            chars[end] = QChar::LineSeparator;
        } else {
            linesInBlock = 0;
        }
        i = end + 1;
    }

    m_end.beginEditBlock();
    m_end.insertText(text);
    // Each line in the block that holds its start (a name may hold a
    // character that begins a block of its own, which then holds no line).
    // The line counts are set before the edit ends, when the box's layout
    // counts them.
    const auto setLines = [](QTextBlock& b, std::vector<BoxLine>& l) {
        if (!l.empty())
            b.setLineCount(static_cast<int>(l.size()));
        setBoxLines(b, std::exchange(l, {}));
    };
    // A block's place is looked up in the document's tree: once per block,
    // not per line.
    int blockStart = block.position();
    int blockEnd = blockStart + block.length();
    for (const int start : starts) {
        while (start >= blockEnd) {
            setLines(block, blockLines);
            block = block.next();
            blockStart = block.position();
            blockEnd = blockStart + block.length();
        }
        blockLines.push_back(BoxLine{start - blockStart, ResultLink{}});
    }
    for (; block.isValid(); block = block.next())
        setLines(block, blockLines);
    m_end.endEditBlock();
    linkWrittenLines();
}

void ResultBoxWriter::appendLinked(QStringView lines, const ResultLink& link)
{
    const int lineCount = static_cast<int>(lines.count(QLatin1Char('\n')));
    if (lineCount == 0)
        return;
    // Lines after the end of every expected link's lines.
    m_nextLinkedLine = std::max(m_nextLinkedLine, m_written);
    expectLinks({LinkedLines{link, lineCount}});
    append(lines);
}

void ResultBoxWriter::linkWrittenLines()
{
    // The box only grows at its end while the writer lives, so the blocks of
    // lines already written stay as they are.
    std::vector<BoxLine>* inBlock = boxLinesOf(m_toLink); // the lines of m_toLink
    while (!m_pending.empty() && m_pending.front().firstLine + m_pending.front().link.lines <= m_written) {
        Pending& p = m_pending.front();
        const int end = p.firstLine + p.link.lines;
        for (; m_toLinkNumber < end; ++m_toLinkNumber, ++m_toLinkInBlock) {
            // The line is written, so a block ahead holds it.
            while (!inBlock || m_toLinkInBlock >= static_cast<int>(inBlock->size())) {
                m_toLink = m_toLink.next();
                m_toLinkInBlock = 0;
                inBlock = boxLinesOf(m_toLink);
            }
            // A line that stands for no file (a folder that could not be read)
            // keeps no link. The last line of a link takes it over.
            if (m_toLinkNumber < p.firstLine)
                continue;
            if (m_toLinkNumber + 1 == end)
                (*inBlock)[m_toLinkInBlock].link = std::move(p.link.link);
            else
                (*inBlock)[m_toLinkInBlock].link = p.link.link;
        }
        m_pending.pop_front();
    }
}
