// DQOSConverter: starting a tab's search and showing that it runs. The run
// itself is the run library's, as the command line's, so the two give the
// same lines in the same order.
#include <QCoreApplication>
#include <QEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTabWidget>
#include <QThread>

#include "dqosconverter.h"
#include "dqosconverterui.h"
#include "rangefields.h"
#include "run/rankingtest.h"
#include "runtexts.h"
#include "tabrun.h"

namespace {

struct TabWidgets {
    QPushButton* button;
    QPlainTextEdit* box;
    QProgressBar* bar;
    QLabel* caption;
};

TabWidgets tabWidgets(const DQOSConverterUi& ui, int tab)
{
    const TabWidgets all[] = {
        {ui.m_PB_ChooseFolder, ui.m_TE_Files, ui.m_PB_Progress, ui.label_8},
        {ui.m_PB_ChooseFolder_2, ui.m_TE_Files_2, ui.m_PB_Progress_2, ui.label_9},
        {ui.m_PB_ChooseFolder_3, ui.m_TE_Files_3, ui.m_PB_Progress_3, ui.label_10},
        {ui.m_PB_ChooseFolder_4, ui.m_TE_Files_4, ui.m_PB_Progress_4, ui.label_11},
    };
    return all[tab];
}

// Holds the layout requests that reach a tab widget until it goes, then
// makes them up with one. Whatever a run changes in its page (the search
// button's text, the result box's scroll bar appearing) reaches the tab
// widget as a layout request, and the tab widget answers each by placing its
// tab bar and pages again and repainting the whole page, 8 to 25 ms of the
// GUI thread with the run's workers busy. Its tabs and pages stay as they
// are during a run, and a resize lays it out without a request.
class LayoutRequestHold : public QObject {
public:
    explicit LayoutRequestHold(QWidget* target) : m_target(target) { m_target->installEventFilter(this); }
    ~LayoutRequestHold() override
    {
        m_target->removeEventFilter(this);
        if (m_held)
            QCoreApplication::postEvent(m_target, new QEvent(QEvent::LayoutRequest));
    }
    LayoutRequestHold(const LayoutRequestHold&) = delete;
    LayoutRequestHold& operator=(const LayoutRequestHold&) = delete;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched != m_target || event->type() != QEvent::LayoutRequest)
            return false;
        m_held = true;
        return true;
    }

private:
    QWidget* const m_target;
    bool m_held = false;
};

} // namespace

run::NotingTest DQOSConverter::tabTest(int tab) const
{
    // The tab's criteria, read once: every file is tested against the same
    // record, whatever the user changes meanwhile. The test also ranks the
    // files by their nearness, for the box of a search that finds none.
    return run::rankingTest(tabCriteria(tab), false);
}

bool DQOSConverter::fieldsReady(int tab)
{
    const QStringList problems = checkRangeGroups(rangeGroups(*m_Ui, tab));
    if (problems.isEmpty())
        return true;
    tabWidgets(*m_Ui, tab)
        .box->setPlainText(notStartedLine() + QLatin1Char('\n') + problems.join(QLatin1Char('\n')) +
                           QLatin1Char('\n'));
    return false;
}

void DQOSConverter::startSearch(int tab, const QString& folder)
{
    const TabWidgets w = tabWidgets(*m_Ui, tab);
    m_run.reset(); // the last run has ended; its widgets keep what it showed
    // A child, so that tools and tests find the run; m_run deletes it.
    m_run = std::make_unique<TabRun>(TabRun::Widgets{w.box, w.bar, w.caption}, folder, tabTest(tab),
                                     QThread::idealThreadCount(), this);
    connect(m_run.get(), &TabRun::done, this, [this] { searchDone(); });
    m_runTab = tab;
    m_runFolder = folder;
    m_searchButtonText = w.button->text();
    m_layoutHold = std::make_unique<LayoutRequestHold>(m_Ui->tabWidget);
    for (int t = 0; t < 4; ++t) {
        if (t != tab)
            tabWidgets(*m_Ui, t).button->setEnabled(false);
    }
    w.button->setText(runtexts::stopButton());
    m_run->start();
}

void DQOSConverter::searchDone()
{
    m_layoutHold.reset();
    for (int t = 0; t < 4; ++t) {
        QPushButton* button = tabWidgets(*m_Ui, t).button;
        button->setEnabled(true);
        if (t == m_runTab)
            button->setText(m_searchButtonText);
    }
    // The next folder dialog starts where project files were found.
    if (m_run->searched() > 0)
        m_LastFolder = m_runFolder;
}
