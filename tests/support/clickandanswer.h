#pragma once

// Clicks a search button and answers the folder dialog it opens, as a
// user who types the folder's path would (acceptFolderDialog).

#include <QAbstractButton>
#include <QApplication>
#include <QFileDialog>
#include <QTest>
#include <QTimer>

#include <functional>

#include "tests/support/acceptfolderdialog.h"

// Clicks button and, once the folder dialog it opens is up, hands it to
// answer, which must close it. Returns once the click has returned.
inline void clickAndHandle(QAbstractButton* button, const std::function<void(QFileDialog*)>& answer)
{
    QTimer poll;
    poll.setInterval(5);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* chooser = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (!chooser)
            return;
        poll.stop();
        answer(chooser);
    });
    poll.start();
    QTest::mouseClick(button, Qt::LeftButton);
}

// Returns once the click has returned, with the search started.
inline void clickAndAnswer(QAbstractButton* button, const QString& folder)
{
    clickAndHandle(button, [&](QFileDialog* chooser) { acceptFolderDialog(chooser, folder); });
}
