#include "tabrun.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>

#include <algorithm>
#include <utility>

#include "run/runending.h"
#include "runtexts.h"

namespace {

// How often the GUI thread looks for results while it has none to show:
// before the run's first lines (15 to 20 ms after its start) and whenever
// it has caught up with the run. A look is a lock and a few copies; at 10 ms
// the first lines waited up to that long, and every line after them too,
// since the box takes them no faster than the run makes them.
constexpr int kPollMs = 2;
// A few lines go into the box at most this often: a visible box lays out
// its end and paints after each batch, which costs about as much as
// appending a few lines.
constexpr int kBatchIntervalMs = 50;
// A backlog this long goes in at once, whenever it was last shown: the
// fixed cost per batch is small beside appending it, and a fast run's lines
// then go in while it goes on instead of all after its end.
constexpr qsizetype kBatchChars = 32 * 1024;
// Longest time one turn spends appending before it lets the event loop go
// on; the rest waits for the next turn.
constexpr int kTurnBudgetMs = 15;
// About a few hundred lines: what one append lays out at once.
constexpr qsizetype kSliceChars = 16 * 1024;
// The progress bar is set at most this often.
constexpr int kProgressIntervalMs = 50;
// Text already shown is dropped from the backlog once it is this long.
constexpr qsizetype kCompactChars = 1024 * 1024;

// A progress bar whose value changes repaints at once, and a repaint at
// once paints all of the window that waits to be painted (the box's new
// lines, its scroll bar): inside a turn, and before the run's end is told.
// The new value is painted with the rest instead.
void setBarValue(QProgressBar* bar, int value)
{
    bar->setUpdatesEnabled(false);
    bar->setValue(value);
    bar->setUpdatesEnabled(true); // marks it for the next paint
}

} // namespace

TabRun::TabRun(const Widgets& widgets, const QString& folder, run::NotingTest test, int jobs, QObject* parent)
    : QObject(parent), m_widgets(widgets),
      m_session(std::make_unique<SearchSession>(folder, std::move(test), jobs))
{
    m_turn.setSingleShot(true);
    m_turn.setTimerType(Qt::PreciseTimer);
    connect(&m_turn, &QTimer::timeout, this, &TabRun::turn);
}

TabRun::~TabRun() = default;

void TabRun::start()
{
    m_writer = std::make_unique<ResultBoxWriter>(m_widgets.box);
    // A busy bar until the scan has counted the files: it runs alongside
    // the search, which starts on the first files listed.
    m_widgets.bar->setRange(0, 0);
    setBarValue(m_widgets.bar, 0);
    // The caption counts once the run has ended: a label whose text changes
    // lays the whole dialog out again.
    m_widgets.caption->setText(runtexts::plainCaption());
    m_running = true;
    m_sinceShown.start();
    m_sinceProgress.start();
    m_session->start();
    m_turn.start(kPollMs);
}

void TabRun::stop()
{
    if (m_running)
        m_session->requestStop();
}

void TabRun::turn()
{
    QElapsedTimer spent;
    spent.start();
    SearchSession::Batch batch = m_session->take();
    if (m_backlog.isEmpty())
        m_backlog = std::move(batch.text);
    else
        m_backlog += batch.text;
    m_writer->expectLinks(std::move(batch.links));
    m_counts = batch.counts;
    m_total = batch.total;
    m_sessionFinished = batch.finished;
    if (!batch.nearest.isEmpty())
        m_nearest = std::move(batch.nearest);
    if (!batch.failure.isEmpty())
        m_failure = std::move(batch.failure);

    const bool due = m_batchGoesOn || m_sessionFinished || m_sinceShown.elapsed() >= kBatchIntervalMs ||
                     m_backlog.size() - m_shownUpTo >= kBatchChars;
    const bool appends = due && m_shownUpTo < m_backlog.size();
    if (appends) {
        if (!m_batchGoesOn)
            m_sinceShown.start();
        const ResultBoxWriter::Edit edit(*m_writer);
        // Whole lines per slice, so that the box never shows half a path.
        while (m_shownUpTo < m_backlog.size() && spent.elapsed() < kTurnBudgetMs) {
            qsizetype end = m_backlog.indexOf(QLatin1Char('\n'),
                                              std::min(m_shownUpTo + kSliceChars, m_backlog.size() - 1));
            end = end < 0 ? m_backlog.size() : end + 1;
            m_writer->append(QStringView(m_backlog).sliced(m_shownUpTo, end - m_shownUpTo));
            m_shownUpTo = end;
        }
        if (m_shownUpTo == m_backlog.size() || m_shownUpTo > kCompactChars) {
            m_backlog.remove(0, m_shownUpTo);
            m_shownUpTo = 0;
        }
    }
    m_batchGoesOn = due && !m_backlog.isEmpty();

    if (m_sinceProgress.elapsed() >= kProgressIntervalMs)
        showProgress();
    if (m_sessionFinished && m_backlog.isEmpty()) {
        finish();
        return;
    }
    // The rest of a batch, or what came in while this one went in, after the
    // events that waited (the paint of this batch): a run that makes lines
    // faster than the box takes them would otherwise leave the GUI thread
    // idle until the next poll, with a backlog to show after its end.
    m_turn.start(m_batchGoesOn || appends ? 0 : kPollMs);
}

void TabRun::showProgress()
{
    m_sinceProgress.start();
    if (m_total > 0) {
        if (m_widgets.bar->maximum() != m_total)
            m_widgets.bar->setRange(0, m_total);
        setBarValue(m_widgets.bar, m_counts.progress);
    }
}

void TabRun::finish()
{
    m_running = false;
    // A stop that came after the last file changes nothing.
    const bool complete = m_total >= 0 && m_counts.searched == m_total;
    if (!m_failure.isEmpty()) {
        m_writer->append(m_failure);
    } else if (m_session->stopRequested() && !complete) {
        m_writer->append(runtexts::stoppedLine());
    } else {
        QStringList nearestLines;
        for (const ResultBoxLines& line : m_nearest)
            nearestLines.append(line.text);
        // The nearest designs open as found lines do.
        for (const run::ClosingLine& line :
             run::closingLines(m_counts.searched, m_counts.matched, nearestLines)) {
            if (line.nearest >= 0) {
                m_writer->appendLinked(line.text, m_nearest[line.nearest].link.link);
            } else {
                m_writer->append(line.text);
            }
        }
    }
    if (m_total > 0) {
        m_widgets.bar->setRange(0, m_total);
        setBarValue(m_widgets.bar, m_counts.progress);
    } else {
        m_widgets.bar->setRange(0, 100); // as the layout makes it
        setBarValue(m_widgets.bar, 0);
        // Stopped before the scan had counted the files, how far the run got
        // is not known: no progress shown, rather than a full bar.
        if (m_total < 0)
            m_widgets.bar->reset();
    }
    m_widgets.caption->setText(runtexts::caption(m_counts.matched, m_counts.searched, m_counts.unreadable));
    emit done();
}
