#pragma once
// SearchSession: one search of a folder, run on a thread of its own so that
// the dialog's event loop goes on. The run's workers make the lines and
// links of the files they search, and the run passes them on in list order
// on that thread; the session gathers them and the counts under a lock, a
// batch of files at a time, and the GUI thread takes whatever has gathered
// whenever it is ready, so that a fast run costs the GUI thread one take per batch, not
// one event per file. The run's thread calls nothing of Qt's event
// machinery: the lock and the join are all the two threads share.
//
// The run also ranks the files by their nearness to the criteria
// (run/rankingtest.h): a run that matched no file ends with the lines of
// the designs that came nearest (run/runending.h).

#include <QList>
#include <QString>

#include <atomic>
#include <cstddef>
#include <mutex>
#include <thread>

#include "resultlink.h"
#include "run/filesearch.h"
#include "run/runending.h"

class SearchSession {
public:
    // Files of a run so far.
    struct Counts {
        int searched = 0;   // every project file the run has finished with
        int matched = 0;    // accepted by the test
        int unreadable = 0; // the reader or the test failed
        // Progress as the dialog shows it: the position in the list of the last
        // file that was tested or failed (a decentred file is skipped without
        // moving the bar).
        int progress = 0;
    };

    // What the GUI thread takes: the result text since the last take, the
    // links of its lines that stand for a file, and the counts so far.
    struct Batch {
        QString text;
        QList<LinkedLines> links;
        Counts counts;
        int total = -1;        // project files below the folder, once the scan has finished
        bool finished = false; // the run has ended: this is the last of its text
        // With the last batch of a run that could not go on: the line that
        // says why (runtexts::failureLine), which ends the text.
        QString failure;
        // With the last batch of a run that matched no file: the lines of the
        // designs nearest to the criteria, nearest first, each linked to its
        // file as a found line is.
        QList<ResultBoxLines> nearest;
    };

    // test is copied: the run's workers call it while the dialog's widgets
    // change, so it must hold its criteria by value. The nearest designs are
    // those whose results carry a run::Nearness.
    SearchSession(const QString& folder, run::NotingTest test, int jobs);
    // Stops the run if it still goes on and waits for its thread.
    ~SearchSession();
    SearchSession(const SearchSession&) = delete;
    SearchSession& operator=(const SearchSession&) = delete;

    void start();
    // The run ends soon after.
    void requestStop();
    bool stopRequested() const { return m_stop.load(); }

    // Takes the text gathered since the last call.
    Batch take();

private:
    void run();

    const QString m_folder;
    const run::NotingTest m_test;
    const int m_jobs;
    std::atomic<bool> m_stop{false};

    // Touched by the run's thread alone.
    run::NearestDesigns m_nearest;

    std::mutex m_mutex; // guards what follows
    QString m_pending;
    QList<LinkedLines> m_pendingLinks;
    Counts m_counts;
    int m_total = -1;
    bool m_finished = false;
    QList<ResultBoxLines> m_nearestLines;
    QString m_failure;

    std::thread m_thread; // last: joined before the rest goes
};
