#include "resultboxwriter.h"

#include <QPlainTextEdit>
#include <QTextCursor>
#include <QTextDocument>

ResultBoxWriter::ResultBoxWriter(QPlainTextEdit* box) : m_box(box) {}

ResultBoxWriter::~ResultBoxWriter() {
  if (m_started) m_box->document()->setUndoRedoEnabled(m_undoWasEnabled);
}

void ResultBoxWriter::show(const QString& lines) {
  if (!m_started) {
    m_started = true;
    m_box->setPlainText(lines);  // also clears the undo history
    // Appends would otherwise pile up one undo step per file.
    m_undoWasEnabled = m_box->document()->isUndoRedoEnabled();
    m_box->document()->setUndoRedoEnabled(false);
    return;
  }
  if (lines.isEmpty()) return;
  QTextCursor end(m_box->document());
  end.movePosition(QTextCursor::End);
  end.insertText(lines);
}
