#include "resultboxwriter.h"

#include <QPlainTextEdit>
#include <QTextCursor>
#include <QTextDocument>

ResultBoxWriter::ResultBoxWriter(QPlainTextEdit* box) : m_box(box) {}

ResultBoxWriter::~ResultBoxWriter() {
  if (!m_started) return;
  m_end.endEditBlock();
  m_box->document()->setUndoRedoEnabled(m_undoWasEnabled);
}

void ResultBoxWriter::show(const QString& lines) {
  if (!m_started) {
    m_started = true;
    m_box->setPlainText(lines);  // also clears the undo history
    // Appends would otherwise pile up one undo step per file.
    m_undoWasEnabled = m_box->document()->isUndoRedoEnabled();
    m_box->document()->setUndoRedoEnabled(false);
    // One edit block for the rest of the run: the text still grows file by
    // file, but the box lays it out once, when the block ends, instead of
    // shaping every appended line (which took most of a long run's time).
    // The run processes no events, so nothing is drawn in between anyway.
    m_end = QTextCursor(m_box->document());
    m_end.movePosition(QTextCursor::End);
    m_end.beginEditBlock();
    return;
  }
  if (lines.isEmpty()) return;
  m_end.insertText(lines);
}
