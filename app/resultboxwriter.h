#pragma once
// Shows a search's growing result text in a tab's result box at a cost
// linear in the text: the box is emptied once, and every batch of lines is
// appended at the end in one edit block, so the box lays out each batch
// once and never sets its whole text again.

#include <QStringView>
#include <QTextCursor>

class QPlainTextEdit;

class ResultBoxWriter {
public:
  // Empties the box. Its undo history is switched off: the box is read-only,
  // and a long run would otherwise keep one undo step per batch.
  explicit ResultBoxWriter(QPlainTextEdit* box);
  ResultBoxWriter(const ResultBoxWriter&) = delete;
  ResultBoxWriter& operator=(const ResultBoxWriter&) = delete;

  // Whole lines, each ending in "\n"; nothing for an empty text.
  void append(QStringView lines);

private:
  QPlainTextEdit* m_box;  // not owned
  QTextCursor m_end;      // at the end of the text
};
