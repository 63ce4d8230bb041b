#pragma once

// Waits for the dialog's search to end: a search button's click only starts
// it, and the result box is complete once the run says it is done.

#include <QEventLoop>
#include <QObject>
#include <QTimer>

#include "tabrun.h"

// True when no search runs any more (or none ran), false after timeoutMs.
inline bool waitForSearch(QObject* dialog, int timeoutMs = 60000)
{
    auto* run = dialog->findChild<TabRun*>();
    if (!run || !run->running())
        return true;
    QEventLoop loop;
    bool ended = false;
    QObject::connect(run, &TabRun::done, &loop, [&] {
        ended = true;
        loop.quit();
    });
    QTimer::singleShot(timeoutMs, &loop, &QEventLoop::quit);
    loop.exec();
    return ended;
}
