#include "resultboxwriter.h"

#include <QPlainTextEdit>
#include <QTextDocument>

ResultBoxWriter::ResultBoxWriter(QPlainTextEdit* box) : m_box(box) {
  m_box->document()->setUndoRedoEnabled(false);
  m_box->clear();
  m_end = QTextCursor(m_box->document());
}

void ResultBoxWriter::append(QStringView lines) {
  if (lines.isEmpty()) return;
  m_end.movePosition(QTextCursor::End);
  m_end.beginEditBlock();
  m_end.insertText(lines.toString());
  m_end.endEditBlock();
}
