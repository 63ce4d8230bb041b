#pragma once
// Shows a search's growing result text in a tab's result box at a cost
// linear in the text: the first call replaces whatever the box showed, every
// later one appends at the end, so the box always holds exactly the text so
// far without being set again as a whole.

#include <QString>
#include <QTextCursor>

class QPlainTextEdit;

class ResultBoxWriter {
public:
  explicit ResultBoxWriter(QPlainTextEdit* box);
  ResultBoxWriter(const ResultBoxWriter&) = delete;
  ResultBoxWriter& operator=(const ResultBoxWriter&) = delete;
  ~ResultBoxWriter();

  // The text of one more file (possibly empty: a file that did not match).
  void show(const QString& lines);

private:
  QPlainTextEdit* m_box;  // not owned
  QTextCursor m_end;  // at the end of the text, inside one edit block
  bool m_started = false;
  bool m_undoWasEnabled = false;
};
