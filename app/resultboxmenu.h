#pragma once
// A result box as the dialog uses it: read-only, its text selectable by
// mouse and keyboard, with a context menu of its own in Russian instead of
// the generic editing menu. A line that stands for a file (resultlink.h)
// opens it on a double-click or Enter, and its menu offers "Показать",
// "Копировать путь" and "Показать в папке".

#include <QPoint>

#include <functional>

#include "resultlink.h"

class QPlainTextEdit;

struct ResultLineActions {
    std::function<void(const ResultLink&)> show;         // the design window
    std::function<void(const ResultLink&)> showInFolder; // the file manager
};

void makeResultBox(QPlainTextEdit* box, ResultLineActions actions);

// The link of the line at a point of the box's viewport, or nullptr.
const ResultLink* resultLinkAt(const QPlainTextEdit* box, QPoint viewportPos);
