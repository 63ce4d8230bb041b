#pragma once
// DesignWindow: one design of the result box on its own: its side view (the
// draw library's picture) and its characteristics as `vxpsearch describe`
// prints them, with buttons that show the file in its folder and copy its
// path. A file that cannot be read shows the reader's message instead of
// the picture, and a design that has no side view says why.
//
// The file is read again when the window opens, by its bytes, so the
// window shows the file as it is now.

#include <QWidget>

#include "fileactions.h"
#include "resultlink.h"

class DesignWindow : public QWidget {
    Q_OBJECT

public:
    // A window of its own over parent; deleted when closed.
    DesignWindow(const ResultLink& link, UrlOpener openUrl, QWidget* parent);

    const ResultLink& link() const { return m_link; }

private:
    const ResultLink m_link;
    UrlOpener m_openUrl;
};
