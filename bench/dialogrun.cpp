// vxp-dialog-run: the search dialog's own run over a folder, without a user.
//
//   vxp-dialog-run [--run-time] [--painted] FOLDER [TAB]
//
// Builds the dialog offscreen (unless QT_QPA_PLATFORM says otherwise),
// makes TAB (0 to 3, default 0) current with every criterion off, presses
// its search button and answers the folder dialog with FOLDER, so the whole
// slot runs as for a user, and lets the event loop run until the search has
// ended. Prints the tab's result box in UTF-8, every line ended by a line
// break; exit status 0, or 2 on a usage error. For the benchmarks and the
// fault tests.
//
// With --run-time, two lines on standard error: "time: S", the seconds from
// the folder dialog's answer to the end of the run (its last line shown),
// and "longest gap: S", the longest time between two ticks of a 1 ms timer
// on the GUI thread meanwhile: how long the event loop was kept from its
// events. vxp-side-by-side then times the run by the first.
//
// With --painted, the window is painted once before the button is pressed,
// as a user sees it before choosing a folder; without it the window's first
// paint (its fonts and style drawn for the first time) falls inside the
// timed run, right after the answer.

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFileDialog>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>
#include <QWindow>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "dqosconverter.h"
#include "run/heapgrowth.h"
#include "tabrun.h"
#include "tests/support/acceptfolderdialog.h"

namespace {

const char* const searchButtons[] = {"m_PB_ChooseFolder", "m_PB_ChooseFolder_2", "m_PB_ChooseFolder_3",
                                     "m_PB_ChooseFolder_4"};
const char* const resultBoxes[] = {"m_TE_Files", "m_TE_Files_2", "m_TE_Files_3", "m_TE_Files_4"};

template <class T>
T* widget(QWidget& dialog, const char* name)
{
    const auto all = dialog.findChildren<T*>(QString::fromLatin1(name));
    return all.size() == 1 ? all.front() : nullptr;
}

// The GUI thread's longest wait for a timer tick since start().
class GapProbe {
public:
    GapProbe()
    {
        m_tick.setTimerType(Qt::PreciseTimer);
        m_tick.setInterval(1);
        QObject::connect(&m_tick, &QTimer::timeout, [this] {
            m_longest = std::max(m_longest, m_sinceTick.nsecsElapsed());
            m_sinceTick.start();
        });
    }
    void start()
    {
        m_sinceTick.start();
        m_tick.start();
    }
    double longestSeconds() const { return std::max(m_longest, m_sinceTick.nsecsElapsed()) * 1e-9; }

private:
    QTimer m_tick;
    QElapsedTimer m_sinceTick;
    qint64 m_longest = 0;
};

// Accepts the folder dialog with `folder` as soon as it is open; the search
// button's slot waits in it. The run starts with the answer.
void answerFolderDialog(const QString& folder, QElapsedTimer& run, GapProbe& probe)
{
    QTimer::singleShot(0, [folder, &run, &probe] {
        auto* chooser = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (!chooser) {
            answerFolderDialog(folder, run, probe);
            return;
        }
        run.start();
        probe.start();
        acceptFolderDialog(chooser, folder);
    });
}

[[noreturn]] void usage(const char* problem)
{
    std::fprintf(stderr, "vxp-dialog-run: %s\nusage: vxp-dialog-run [--run-time] [--painted] FOLDER [TAB]\n",
                 problem);
    std::exit(2);
}

} // namespace

int main(int argc, char** argv)
{
    // As the dialog's own main does.
    run::growHeapsInLargeSteps();
    bool reportRunTime = false;
    bool painted = false;
    int first = 1;
    for (; first < argc; ++first) {
        if (std::strcmp(argv[first], "--run-time") == 0)
            reportRunTime = true;
        else if (std::strcmp(argv[first], "--painted") == 0)
            painted = true;
        else
            break;
    }
    if (argc < first + 1 || argc > first + 2)
        usage("one folder and at most one tab");
    const int tab = argc == first + 2 ? std::atoi(argv[first + 1]) : 0;
    if (tab < 0 || tab > 3)
        usage("the tab is 0, 1, 2 or 3");
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");

    QApplication app(argc, argv);
    const QString folder = QDir(QFile::decodeName(argv[first])).absolutePath();
    if (!QDir(folder).exists())
        usage("no such folder");

    DQOSConverter dialog;
    dialog.show();
    auto* tabs = widget<QTabWidget>(dialog, "tabWidget");
    auto* button = widget<QPushButton>(dialog, searchButtons[tab]);
    auto* box = widget<QPlainTextEdit>(dialog, resultBoxes[tab]);
    if (!tabs || !button || !box) {
        std::fprintf(stderr, "vxp-dialog-run: the dialog lacks its tabs, search button or result box\n");
        return 1;
    }
    tabs->setCurrentIndex(tab);
    if (painted) {
        QElapsedTimer waited;
        waited.start();
        while (!(dialog.windowHandle() && dialog.windowHandle()->isExposed()) && waited.elapsed() < 5000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        dialog.repaint();
        QCoreApplication::processEvents();
    }
    QElapsedTimer run;
    GapProbe probe;
    answerFolderDialog(folder, run, probe);
    button->click(); // returns once the search has started
    if (auto* search = dialog.findChild<TabRun*>(); search && search->running()) {
        QEventLoop loop;
        QObject::connect(search, &TabRun::done, &loop, &QEventLoop::quit);
        loop.exec();
    }
    if (reportRunTime)
        std::fprintf(stderr, "time: %.6f\nlongest gap: %.6f\n", run.nsecsElapsed() * 1e-9,
                     probe.longestSeconds());

    // Every result line ends in a line break; a box may drop the last one.
    QString text = box->toPlainText();
    if (!text.isEmpty() && !text.endsWith(QLatin1Char('\n')))
        text += QLatin1Char('\n');
    const QByteArray out = text.toUtf8();
    std::fwrite(out.constData(), 1, static_cast<std::size_t>(out.size()), stdout);
    return std::fflush(stdout) == 0 ? 0 : 1;
}
