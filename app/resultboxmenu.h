#pragma once
// A result box as the dialog uses it: read-only, its text selectable by
// mouse and keyboard, with a context menu of its own in Russian instead of
// the generic editing menu.

class QPlainTextEdit;

void makeResultBox(QPlainTextEdit* box);
