#pragma once
// SearchSession: one search of a folder, run on a thread of its own so that
// the dialog's event loop goes on. The run delivers its results in list
// order on that thread; the session gathers their text and counts, and the
// GUI thread takes whatever has gathered whenever it is ready, so that a
// fast run costs the GUI thread one signal per batch, not one per file.

#include <QObject>
#include <QString>

#include <atomic>
#include <memory>
#include <mutex>

#include "run/filesearch.h"

class QThread;

class SearchSession : public QObject {
  Q_OBJECT

 public:
  // Files of a run so far.
  struct Counts {
    int searched = 0;    // every project file the run has finished with
    int matched = 0;     // accepted by the test
    int unreadable = 0;  // the reader or the test failed
    // Progress as the dialog shows it: the position in the list of the last
    // file that was tested or failed (a decentred file is skipped without
    // moving the bar).
    int progress = 0;
  };

  // What the GUI thread takes: the result text since the last take and
  // the counts so far.
  struct Batch {
    QString text;
    Counts counts;
    int total = -1;  // project files below the folder, once the scan has finished
  };

  // test is copied: the run's workers call it while the dialog's widgets
  // change, so it must hold its criteria by value.
  SearchSession(const QString& folder, run::SystemTest test, int jobs, QObject* parent = nullptr);
  // Stops the run if it still goes on and waits for its thread.
  ~SearchSession() override;
  SearchSession(const SearchSession&) = delete;
  SearchSession& operator=(const SearchSession&) = delete;

  void start();
  // The run ends soon after; finished() follows.
  void requestStop();
  bool stopRequested() const { return m_stop.load(); }

  // Takes the text gathered since the last call. Any thread.
  Batch take();

 signals:
  // Text has gathered since the last take(). Emitted once until the next
  // take, from the run's thread.
  void resultsReady();
  // The run has ended, stopped or complete; take() then gives the rest.
  // Emitted from the run's thread.
  void finished();

 private:
  void run();

  const QString m_folder;
  const run::SystemTest m_test;
  const int m_jobs;
  std::atomic<bool> m_stop{false};

  std::mutex m_mutex;  // guards what follows
  QString m_pending;
  Counts m_counts;
  int m_total = -1;
  bool m_signalled = false;  // resultsReady emitted and not yet answered by take()

  std::unique_ptr<QThread> m_thread;  // last: ended before the rest goes
};
