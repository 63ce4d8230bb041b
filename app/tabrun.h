#pragma once
// TabRun: a search run as one tab shows it. The run goes on in a
// SearchSession; a timer on the GUI thread takes its results in batches,
// appends them to the tab's result box a slice at a time within a small
// budget per turn of the event loop, and moves the progress bar at most
// every few tens of milliseconds, so that input and painting go on however
// fast or large the run is.

#include <QElapsedTimer>
#include <QObject>
#include <QString>
#include <QTimer>

#include <memory>

#include "resultboxwriter.h"
#include "searchsession.h"

class QLabel;
class QPlainTextEdit;
class QProgressBar;

class TabRun : public QObject {
    Q_OBJECT

public:
    // The tab's widgets, owned by the dialog; they must outlive the run.
    struct Widgets {
        QPlainTextEdit* box = nullptr;
        QProgressBar* bar = nullptr;
        QLabel* caption = nullptr;
    };

    TabRun(const Widgets& widgets, const QString& folder, run::NotingTest test, int jobs,
           QObject* parent = nullptr);
    TabRun(const TabRun&) = delete;
    TabRun& operator=(const TabRun&) = delete;
    // Stops a run that still goes on and waits for its thread; the widgets
    // are left as they are.
    ~TabRun() override;

    // Empties the box and starts the run.
    void start();
    // The run ends soon; the box keeps what it shows, then says it stopped.
    void stop();
    bool running() const { return m_running; }
    // Project files found below the folder so far.
    int searched() const { return m_counts.searched; }

signals:
    // The box, the bar and the caption show the whole run.
    void done();

private:
    void turn();
    void showProgress();
    void finish();

    Widgets m_widgets;
    std::unique_ptr<SearchSession> m_session;
    std::unique_ptr<ResultBoxWriter> m_writer;
    QTimer m_turn;              // the next turn
    QElapsedTimer m_sinceShown; // since the last batch began to go into the box
    QElapsedTimer m_sinceProgress;
    QString m_backlog;         // taken, not yet all in the box
    qsizetype m_shownUpTo = 0; // of m_backlog
    SearchSession::Counts m_counts;
    QList<ResultBoxLines> m_nearest; // for the end of a run that matched nothing
    QString m_failure;               // the last line of a run that could not go on
    int m_total = -1;
    bool m_running = false;
    bool m_sessionFinished = false;
    bool m_batchGoesOn = false; // a batch is half in the box: the rest at the next turn
};
