#include "resultboxwriter.h"

#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTextDocument>

#include <algorithm>

ResultBoxWriter::ResultBoxWriter(QPlainTextEdit* box) : m_box(box)
{
    m_box->document()->setUndoRedoEnabled(false);
    m_box->clear();
    m_end = QTextCursor(m_box->document());
    m_toLink = m_box->document()->firstBlock();
}

void ResultBoxWriter::expectLinks(const QList<LinkedLines>& links)
{
    for (const LinkedLines& l : links) {
        m_pending.push_back({m_nextLinkedLine, l});
        m_nextLinkedLine += l.lines;
    }
    linkWrittenLines();
}

void ResultBoxWriter::append(QStringView lines)
{
    if (lines.isEmpty())
        return;
    m_end.movePosition(QTextCursor::End);
    m_end.beginEditBlock();
    m_end.insertText(lines.toString());
    m_end.endEditBlock();
    linkWrittenLines();
}

void ResultBoxWriter::appendLinked(QStringView lines, const ResultLink& link)
{
    const int lineCount = static_cast<int>(lines.count(QLatin1Char('\n')));
    if (lineCount == 0)
        return;
    // Lines after the end of every expected link's lines.
    m_nextLinkedLine = std::max(m_nextLinkedLine, m_box->document()->blockCount() - 1);
    expectLinks({LinkedLines{link, lineCount}});
    append(lines);
}

void ResultBoxWriter::linkWrittenLines()
{
    // Every line ends in "\n", so the last block is the empty one after them.
    // The box only grows at its end while the writer lives, so the blocks of
    // lines already written stay as they are.
    const int written = m_box->document()->blockCount() - 1;
    while (!m_pending.empty() && m_pending.front().firstLine + m_pending.front().link.lines <= written) {
        const Pending& p = m_pending.front();
        for (; m_toLinkNumber < p.firstLine; ++m_toLinkNumber)
            m_toLink = m_toLink.next();
        for (int i = 0; i < p.link.lines; ++i, ++m_toLinkNumber) {
            // A line that stands for no file (a folder that could not be read)
            // keeps no link.
            if (!p.link.link.path.isEmpty())
                setResultLink(m_toLink, p.link.link);
            m_toLink = m_toLink.next();
        }
        m_pending.pop_front();
    }
}
