#include "resultboxmenu.h"

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QStyleHints>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <algorithm>
#include <memory>

#include "designtexts.h"
#include "fileactions.h"
#include "run/cp1251.h"

namespace {

// Windows-1251 literals, as every run-time text of the dialog.
constexpr const char* kCopy = "\xCA\xEE\xEF\xE8\xF0\xEE\xE2\xE0\xF2\xFC";           // Копировать
constexpr const char* kSelectAll = "\xC2\xFB\xE4\xE5\xEB\xE8\xF2\xFC \xE2\xF1\xB8"; // Выделить всё

// The line that holds a position of a box whose lines share blocks
// (resultlink.h): from its start to the next line's, as a triple-click
// selects a block of one line. False for a block of no such lines.
bool selectLineAt(QPlainTextEdit* box, int position)
{
    BoxLineSpan span;
    if (!boxLineAt(box->document(), position, span))
        return false;
    QTextCursor cursor(box->document());
    cursor.setPosition(span.start);
    cursor.setPosition(std::min(span.end, box->document()->characterCount() - 1), QTextCursor::KeepAnchor);
    box->setTextCursor(cursor);
    return true;
}

// A double-click on a file's line, or Enter on the line of the text
// cursor, shows it. Other lines keep what the box does with them, but for
// a triple-click, which selects one line, not all of its block.
class OpenOnActivate : public QObject {
public:
    OpenOnActivate(QPlainTextEdit* box, std::shared_ptr<const ResultLineActions> actions)
        : QObject(box), m_box(box), m_viewport(box->viewport()), m_actions(std::move(actions))
    {
        box->installEventFilter(this);
        m_viewport->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // Compared by address only: the viewport still sends events while the
        // box around it is being destroyed.
        if (watched == m_viewport && event->type() == QEvent::MouseButtonDblClick) {
            const auto* mouse = static_cast<QMouseEvent*>(event);
            if (mouse->button() != Qt::LeftButton)
                return false;
            if (activate(resultLinkAt(m_box, mouse->position().toPoint())))
                return true;
            m_doubleClickAt = mouse->position();
            m_sinceDoubleClick.start();
            return false;
        }
        if (watched == m_viewport && event->type() == QEvent::MouseButtonPress) {
            // The box selects the block once it has taken the press; the line
            // is selected before anything is painted or released.
            const auto* mouse = static_cast<QMouseEvent*>(event);
            if (mouse->button() == Qt::LeftButton && m_sinceDoubleClick.isValid() &&
                m_sinceDoubleClick.elapsed() < QGuiApplication::styleHints()->mouseDoubleClickInterval() &&
                (mouse->position() - m_doubleClickAt).manhattanLength() < QApplication::startDragDistance()) {
                const int at = m_box->cursorForPosition(mouse->position().toPoint()).position();
                QMetaObject::invokeMethod(
                    this, [this, at] { selectLineAt(m_box, at); }, Qt::QueuedConnection);
            }
            m_sinceDoubleClick.invalidate();
            return false;
        }
        if (watched == m_box && event->type() == QEvent::KeyPress) {
            const auto* key = static_cast<QKeyEvent*>(event);
            if (key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter)
                return false;
            return activate(resultLinkAt(m_box->document(), m_box->textCursor().position()));
        }
        return false;
    }

private:
    bool activate(const ResultLink* link)
    {
        if (!link)
            return false;
        const ResultLink copy = *link; // the action may change the box
        m_actions->show(copy);
        return true;
    }

    QPlainTextEdit* m_box; // the parent
    QWidget* m_viewport;   // the box's
    std::shared_ptr<const ResultLineActions> m_actions;
    QElapsedTimer m_sinceDoubleClick; // that the box took
    QPointF m_doubleClickAt;
};

} // namespace

const ResultLink* resultLinkAt(const QPlainTextEdit* box, QPoint viewportPos)
{
    return resultLinkAt(box->document(), box->cursorForPosition(viewportPos).position());
}

void makeResultBox(QPlainTextEdit* box, ResultLineActions actions)
{
    box->setReadOnly(true);
    box->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    box->document()->setUndoRedoEnabled(false);
    // A path too long for the box breaks after a "/", never inside a name.
    box->setWordWrapMode(QTextOption::WordWrap);
    box->setContextMenuPolicy(Qt::CustomContextMenu);
    const auto shared = std::make_shared<const ResultLineActions>(std::move(actions));
    new OpenOnActivate(box, shared);
    // The signal gives the point in the viewport's coordinates.
    QObject::connect(box, &QWidget::customContextMenuRequested, box, [box, shared](const QPoint& at) {
        QMenu menu(box);
        if (const ResultLink* found = resultLinkAt(box, at)) {
            const ResultLink link = *found;
            QAction* show = menu.addAction(designtexts::show(), box, [shared, link] { shared->show(link); });
            menu.setDefaultAction(show);
            menu.addAction(designtexts::copyPath(), box, [link] { copyPathToClipboard(link.path); });
            menu.addAction(designtexts::showInFolder(), box, [shared, link] { shared->showInFolder(link); });
            menu.addSeparator();
        }
        QAction* copy =
            menu.addAction(run::fromCp1251(kCopy), QKeySequence::Copy, box, &QPlainTextEdit::copy);
        copy->setEnabled(box->textCursor().hasSelection());
        menu.addSeparator();
        QAction* all = menu.addAction(run::fromCp1251(kSelectAll), QKeySequence::SelectAll, box,
                                      &QPlainTextEdit::selectAll);
        all->setEnabled(!box->document()->isEmpty());
        menu.exec(box->viewport()->mapToGlobal(at));
    });
}
