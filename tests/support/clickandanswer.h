#pragma once

// Clicks a search button and answers the folder dialog it opens, as a
// user who types the folder's path would (acceptFolderDialog).

#include <QAbstractButton>
#include <QApplication>
#include <QFileDialog>
#include <QTest>
#include <QTimer>

#include "tests/support/acceptfolderdialog.h"

// Returns once the click has returned, with the search started.
inline void clickAndAnswer(QAbstractButton* button, const QString& folder)
{
    QTimer poll;
    poll.setInterval(5);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* chooser = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (!chooser)
            return;
        poll.stop();
        acceptFolderDialog(chooser, folder);
    });
    poll.start();
    QTest::mouseClick(button, Qt::LeftButton);
}
