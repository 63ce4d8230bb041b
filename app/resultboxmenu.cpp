#include "resultboxmenu.h"

#include <QAction>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTextDocument>

#include "run/cp1251.h"

namespace {

// Windows-1251 literals, as every run-time text of the dialog.
constexpr const char* kCopy = "\xCA\xEE\xEF\xE8\xF0\xEE\xE2\xE0\xF2\xFC";             // Копировать
constexpr const char* kSelectAll = "\xC2\xFB\xE4\xE5\xEB\xE8\xF2\xFC \xE2\xF1\xB8";  // Выделить всё

}  // namespace

void makeResultBox(QPlainTextEdit* box) {
  box->setReadOnly(true);
  box->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
  box->document()->setUndoRedoEnabled(false);
  box->setContextMenuPolicy(Qt::CustomContextMenu);
  QObject::connect(box, &QWidget::customContextMenuRequested, box, [box](const QPoint& at) {
    QMenu menu(box);
    QAction* copy = menu.addAction(run::fromCp1251(kCopy), QKeySequence::Copy, box, &QPlainTextEdit::copy);
    copy->setEnabled(box->textCursor().hasSelection());
    menu.addSeparator();
    QAction* all = menu.addAction(run::fromCp1251(kSelectAll), QKeySequence::SelectAll, box, &QPlainTextEdit::selectAll);
    all->setEnabled(!box->document()->isEmpty());
    menu.exec(box->mapToGlobal(at));
  });
}
