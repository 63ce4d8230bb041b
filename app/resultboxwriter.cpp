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
    const int written = m_box->document()->blockCount() - 1;
    const QTextDocument* document = m_box->document();
    while (!m_pending.empty() && m_pending.front().firstLine + m_pending.front().link.lines <= written) {
        const Pending& p = m_pending.front();
        // A line that stands for no file (a folder that could not be read)
        // keeps no link.
        for (int i = 0; i < p.link.lines && !p.link.link.path.isEmpty(); ++i)
            setResultLink(document->findBlockByNumber(p.firstLine + i), p.link.link);
        m_pending.pop_front();
    }
}
