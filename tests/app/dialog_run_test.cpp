// app.run: a search that runs while the dialog stays usable: stopped by
// its button or by Esc, the window closed in the middle, the other tabs
// meanwhile, and the result box that is only for reading.
#include <QAbstractItemView>
#include <QApplication>
#include <QCompleter>
#include <QAbstractFileIconProvider>
#include <QFileDialog>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QRegularExpression>
#include <QSet>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

#include <any>
#include <atomic>
#include <chrono>
#include <cstddef>
#include <iterator>
#include <memory>
#include <new>
#include <string>
#include <thread>

#include "dialogtesthelpers.h"
#include "tests/support/dialogtabs.h"
#include "dqosconverter.h"
#include "run/filesearch.h"
#include "run/localpath.h"
#include "run/resultline.h"
#include "runtexts.h"
#include "search/match.h"
#include "tabrun.h"
#include "tests/run/projectfiles.h"
#include "tests/run/scratchtree.h"
#include "tests/support/clickandanswer.h"
#include "tests/support/waitforsearch.h"

using dialogtabs::kProgressBars;
using dialogtabs::kResultBoxes;
using dialogtabs::kResultCaptions;
using dialogtabs::kSearchButtons;
using dialogtest::find;
using run::testing::ScratchTree;
using vxptest::u8;

namespace {

const char* const kSearchText = " Выбрать папку и найти файлы";
const char* const kStopText = "Остановить поиск";
const char* const kStoppedLine = "Поиск остановлен\n";

// Enough files in enough folders that no run ends in the moment between
// its start and a stop right after it.
constexpr int kFiles = 3000;

// Singlets (a far object, a finite image: they match the advanced and the
// photo tab with every group off), every seventh file damaged.
void fillTree(ScratchTree& tree)
{
    for (int i = 0; i < kFiles; ++i) {
        const std::string path =
            "d" + std::to_string(i % 40) + "/s" + std::to_string(i % 3) + "/f" + std::to_string(i) + ".vxp";
        if (i % 7 == 3) {
            tree.addFile(path, run::testing::kDamagedBytes);
        } else {
            run::testing::addProject(tree, path,
                                     run::testing::singlet("lens " + std::to_string(i), 40.0 + i % 50));
        }
    }
}

// The whole text of the advanced tab with every group off, from the run
// library directly.
QString fullText(const QString& folder)
{
    QString text;
    run::searchFolder(
        run::toLocalPath(folder),
        [](const search::Facts& s) { return search::explainAdvanced(search::AdvancedCriteria{}, s); }, 4,
        [&](int, const std::string& path, const run::FileResult& r) { text += run::resultLine(path, r); });
    return text;
}

// Counts the layout requests that reach a widget's own handling while a
// run goes on; installed before the run's own filters, it sees only what
// they let through.
class LayoutRequestsSeen : public QObject {
public:
    explicit LayoutRequestsSeen(QWidget* target) { target->installEventFilter(this); }
    const TabRun* run = nullptr;
    int whileRunning = 0;
    int after = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::LayoutRequest && run)
            ++(run->running() ? whileRunning : after);
        return false;
    }
};

} // namespace

class DialogRunTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<DQOSConverter> m_dialog;
    std::unique_ptr<ScratchTree> m_tree;
    QString m_full; // the tree's whole text on tab 0

    template <class T>
    T* widget(const char* name)
    {
        return dialogtest::required<T>(m_dialog.get(), name);
    }

    void startSearch(int tab)
    {
        widget<QTabWidget>("tabWidget")->setCurrentIndex(tab);
        clickAndAnswer(widget<QPushButton>(kSearchButtons[tab]), m_tree->root());
    }

    // What a stopped run's box must show: a prefix of the whole text, whole
    // lines only, then the line that says it stopped.
    void checkStopped(const char* how)
    {
        QVERIFY2(waitForSearch(m_dialog.get()), how);
        const QString text = widget<QPlainTextEdit>(kResultBoxes[0])->toPlainText();
        QVERIFY2(text.endsWith(u8(kStoppedLine)),
                 qPrintable(u8(how) + u8(": the box ends ") + text.right(80)));
        const QString before = text.chopped(u8(kStoppedLine).size());
        QVERIFY2(m_full.startsWith(before),
                 qPrintable(u8(how) + u8(": not what the run found, in its order")));
        QVERIFY2(before.size() < m_full.size(), how);
        // The caption counts what the run got to: its lines are the files
        // matched and the files unreadable.
        const int lines = static_cast<int>(before.count(QLatin1Char('\n')));
        const QString caption = widget<QLabel>(kResultCaptions[0])->text();
        const QRegularExpressionMatch m =
            QRegularExpression(
                u8("^Найденные файлы: ([0-9\u00A0]+) из ([0-9\u00A0]+), не прочитано ([0-9\u00A0]+)$"))
                .match(caption);
        QVERIFY2(m.hasMatch(), qPrintable(caption));
        const auto number = [&](int k) { return m.captured(k).remove(QChar(0x00A0)).toInt(); };
        QVERIFY2(number(1) + number(3) == lines,
                 qPrintable(caption + u8(", lines ") + QString::number(lines)));
        QVERIFY2(number(2) >= lines && number(2) < kFiles, qPrintable(caption));
        // Nor does the bar show the run complete.
        const auto* bar = widget<QProgressBar>(kProgressBars[0]);
        QVERIFY2(bar->value() < bar->maximum(), qPrintable(bar->text()));
        QCOMPARE(widget<QPushButton>(kSearchButtons[0])->text(), u8(kSearchText));
        for (const char* b : kSearchButtons)
            QVERIFY2(widget<QPushButton>(b)->isEnabled(), b);
    }

private slots:
    void initTestCase()
    {
        m_tree = std::make_unique<ScratchTree>();
        QVERIFY(m_tree->valid());
        fillTree(*m_tree);
        m_full = fullText(m_tree->root());
        QCOMPARE(static_cast<int>(m_full.count(QLatin1Char('\n'))), kFiles);
    }
    void init()
    {
        m_dialog = std::make_unique<DQOSConverter>();
        m_dialog->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_dialog.get()));
    }
    void cleanup() { m_dialog.reset(); }

    // The button reads "Остановить поиск" while its tab searches; a click on
    // it stops the search.
    void stopByButton()
    {
        startSearch(0);
        auto* button = widget<QPushButton>(kSearchButtons[0]);
        QCOMPARE(button->text(), u8(kStopText));
        QTest::mouseClick(button, Qt::LeftButton);
        checkStopped("stopped by its button");
    }

    // Esc stops a search and leaves the window open; without a search, Esc
    // closes the window as before.
    void stopByEsc()
    {
        startSearch(0);
        QTest::keyClick(m_dialog.get(), Qt::Key_Escape);
        checkStopped("stopped by Esc");
        QVERIFY(m_dialog->isVisible());
        QTest::keyClick(m_dialog.get(), Qt::Key_Escape);
        QVERIFY(!m_dialog->isVisible());
    }

    // A search that is not stopped ends with the whole text and the counts.
    void runsToItsEnd()
    {
        startSearch(0);
        QVERIFY(waitForSearch(m_dialog.get()));
        QCOMPARE(widget<QPlainTextEdit>(kResultBoxes[0])->toPlainText(), m_full);
        const int damaged = kFiles / 7 + (kFiles % 7 > 3 ? 1 : 0);
        QCOMPARE(widget<QLabel>(kResultCaptions[0])->text(),
                 dialogtest::foundCaption(runtexts::count(kFiles - damaged), runtexts::count(kFiles),
                                          runtexts::count(damaged)));
        QVERIFY(widget<QLabel>(kResultCaptions[0])->text().contains(u8("3\u00A0000")));
        const auto* bar = widget<QProgressBar>("m_PB_Progress");
        QCOMPARE(bar->maximum(), kFiles);
        QCOMPARE(bar->value(), kFiles);
    }

    // The folder dialog outlives the run it started, so that tearing it
    // down does not hold up the run's first lines, and no longer: one left
    // behind per search would pile up hidden. Cancelled, it goes at once.
    void folderDialogGoesAfterTheRun()
    {
        for (int search = 0; search < 2; ++search) {
            startSearch(0);
            QVERIFY(waitForSearch(m_dialog.get()));
            QTRY_VERIFY(m_dialog->findChildren<QFileDialog*>().isEmpty());
        }
        clickAndHandle(widget<QPushButton>(kSearchButtons[0]),
                       [](QFileDialog* chooser) { chooser->reject(); });
        QVERIFY(!m_dialog->findChild<TabRun*>()->running());
        QVERIFY(m_dialog->findChildren<QFileDialog*>().isEmpty());
    }

    // A path typed into the folder dialog opens its completion list, a
    // window of its own; it must not stay on screen over the window while
    // the run it started goes on (it went only with the folder dialog, after
    // the run, and showed as a blank strip meanwhile).
    void folderDialogPopupGoesWithTheAnswer()
    {
        widget<QTabWidget>("tabWidget")->setCurrentIndex(0);
        bool shown = false;
        bool hiddenAtAnswer = false;
        clickAndHandle(widget<QPushButton>(kSearchButtons[0]), [&](QFileDialog* chooser) {
            auto* completer = chooser->findChild<QCompleter*>();
            if (QAbstractItemView* popup = completer ? completer->popup() : nullptr) {
                popup->show();
                shown = popup->isVisible();
                // Connected after the dialog's own handler, which starts the run.
                connect(chooser, &QFileDialog::fileSelected, popup,
                        [&, popup] { hiddenAtAnswer = !popup->isVisible(); });
            }
            acceptFolderDialog(chooser, m_tree->root());
        });
        QVERIFY2(shown, "no completion list to show");
        QVERIFY(hiddenAtAnswer);
        QVERIFY(waitForSearch(m_dialog.get()));
    }

    // The folder dialog shows folders only, yet asks a type of every entry
    // of the folder it lists, on the GUI thread: no file is read for it (a
    // large folder's files held the event loop after the answer, while the
    // run had begun), and a folder's type stays as it was.
    void folderDialogReadsNoFile()
    {
        ScratchTree files;
        QVERIFY(files.valid());
        // Contents that tell different types apart when read.
        const std::string contents[] = {std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16), "%PDF-1.4\n%\n",
                                        "plain words\n", std::string("PK\x03\x04\x14\0\0\0", 8)};
        QStringList paths;
        for (std::size_t i = 0; i < std::size(contents); ++i) {
            const std::string name = "f" + std::to_string(i) + ".vxp";
            files.addFile(name, contents[i]);
            paths.append(files.root() + QLatin1Char('/') + QString::fromStdString(name));
        }
        files.addFolder("sub");
        const QFileInfo folder(files.root() + QStringLiteral("/sub"));
        const QFileIconProvider stock;
        QSet<QString> stockTypes;
        for (const QString& path : paths)
            stockTypes.insert(stock.type(QFileInfo(path)));
        QVERIFY2(stockTypes.size() == static_cast<qsizetype>(std::size(contents)),
                 "the stock provider reads no file: these contents show nothing");

        QStringList types;
        QString folderType;
        bool asked = false;
        clickAndHandle(widget<QPushButton>(kSearchButtons[0]), [&](QFileDialog* chooser) {
            if (const QAbstractFileIconProvider* provider = chooser->iconProvider()) {
                asked = true;
                for (const QString& path : paths)
                    types.append(provider->type(QFileInfo(path)));
                folderType = provider->type(folder);
            }
            chooser->reject();
        });
        QVERIFY(asked);
        for (const QString& type : types)
            QCOMPARE(type, types.front());
        QCOMPARE(folderType, stock.type(folder));
    }

    // While tab 2 searches the user may look at the other tabs, whose search
    // buttons wait; tab 2 gets its whole text.
    void otherTabsWait()
    {
        startSearch(2);
        auto* tabs = widget<QTabWidget>("tabWidget");
        tabs->setCurrentIndex(0);
        for (int t : {0, 1, 3})
            QVERIFY2(!widget<QPushButton>(kSearchButtons[t])->isEnabled(), kSearchButtons[t]);
        QVERIFY(widget<QPushButton>(kSearchButtons[2])->isEnabled());
        QCOMPARE(widget<QPushButton>(kSearchButtons[2])->text(), u8(kStopText));
        QVERIFY(waitForSearch(m_dialog.get()));
        QCOMPARE(widget<QPlainTextEdit>(kResultBoxes[2])->toPlainText(),
                 m_full); // the photo tab lists the same
        QCOMPARE(widget<QPlainTextEdit>(kResultBoxes[0])->toPlainText(), QString());
        for (int t = 0; t < 4; ++t) {
            QVERIFY2(widget<QPushButton>(kSearchButtons[t])->isEnabled(), kSearchButtons[t]);
            QCOMPARE(widget<QPushButton>(kSearchButtons[t])->text(), u8(kSearchText));
        }
        QCOMPARE(tabs->currentIndex(), 0);
    }

    // The layout requests that reach the tab widget while a search runs
    // (each would repaint the whole page) wait for its end and are made up
    // then: a tab renamed during the run has its room afterwards, and a
    // rename after the run is laid out at once.
    void tabWidgetLaysOutAfterTheRun()
    {
        auto* tabs = widget<QTabWidget>("tabWidget");
        LayoutRequestsSeen seen(tabs);
        startSearch(0);
        seen.run = m_dialog->findChild<TabRun*>();
        QVERIFY(seen.run && seen.run->running());
        const int before = tabs->tabBar()->width();
        // Through the tab bar: only its layout request tells the tab widget.
        tabs->tabBar()->setTabText(1, tabs->tabText(1) + u8(" с названием подлиннее"));
        QVERIFY(waitForSearch(m_dialog.get()));
        QTRY_VERIFY(tabs->tabBar()->width() > before);
        QCOMPARE(seen.whileRunning, 0);
        QVERIFY(seen.after > 0);
        const int afterRun = tabs->tabBar()->width();
        tabs->tabBar()->setTabText(2, tabs->tabText(2) + u8(" и ещё длиннее"));
        QTRY_VERIFY(tabs->tabBar()->width() > afterRun);
    }

    // Closing the window in the middle of a search stops it; the dialog then
    // goes without waiting for the rest (the sanitizer builds see the threads
    // and the memory).
    void closeDuringTheRun()
    {
        startSearch(0);
        auto* run = m_dialog->findChild<TabRun*>();
        QVERIFY(run && run->running());
        m_dialog->close();
        QVERIFY(!m_dialog->isVisible());
        m_dialog.reset();
    }

    // The box takes no typing, and its menu is in Russian.
    void resultBoxIsForReading()
    {
        auto* box = widget<QPlainTextEdit>(kResultBoxes[1]);
        box->setFocus();
        QTest::keyClicks(box, u8("typed"));
        QCOMPARE(box->toPlainText(), QString());
        QVERIFY(box->isReadOnly());

        QStringList seen;
        QTimer::singleShot(50, [&] {
            if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
                for (QAction* a : menu->actions())
                    if (!a->isSeparator())
                        seen << a->text();
                menu->close();
            }
        });
        emit box->customContextMenuRequested(QPoint(5, 5));
        QCOMPARE(seen, (QStringList{u8("Копировать"), u8("Выделить всё")}));
    }

    // A run that cannot go on (no memory left while a file was tested) ends
    // its text with the line that says why, after the results before it,
    // and without the lines that close a finished run.
    void failureEndsTheText()
    {
        QPlainTextEdit box;
        QProgressBar bar;
        QLabel caption;
        const run::NotingTest failing = [](const search::Facts& s, std::any&) {
            if (s.title == "lens 100")
                throw std::bad_alloc();
            return search::explainAdvanced(search::AdvancedCriteria{}, s);
        };
        for (const int jobs : {1, 4}) {
            TabRun run({&box, &bar, &caption}, m_tree->root(), failing, jobs);
            run.start();
            QTRY_VERIFY_WITH_TIMEOUT(!run.running(), 60000);
            const QString text = box.toPlainText();
            const QString last = u8("Поиск остановлен: недостаточно памяти\n");
            QVERIFY2(text.endsWith(last), qPrintable(text.right(80)));
            const QString before = text.chopped(last.size());
            QVERIFY2(m_full.startsWith(before), "not what the run found, in its order");
            // Every file before the one that failed is in the text.
            const qsizetype failed = m_full.indexOf(u8("/f100.vxp\n"));
            QVERIFY(failed > 0);
            QVERIFY2(before.size() >= m_full.lastIndexOf(QLatin1Char('\n'), failed) + 1,
                     qPrintable(u8("jobs ") + QString::number(jobs)));
            QVERIFY(!before.contains(u8("/f100.vxp")));
        }
    }

    // Stopped before the scan had counted the files, the run cannot tell how
    // far it got: the bar shows no progress, neither full nor a percentage,
    // and the box what it found, then that it stopped. One job lists and
    // searches in turn, so the count comes only after the last file; the
    // test holds the 50th file until the stop has been asked for.
    void stoppedBeforeTheScanCounted()
    {
        QPlainTextEdit box;
        QProgressBar bar;
        QLabel caption;
        auto calls = std::make_shared<std::atomic<int>>(0);
        auto stopAsked = std::make_shared<std::atomic<bool>>(false);
        const run::NotingTest holding = [calls, stopAsked](const search::Facts& s, std::any&) {
            if (++*calls == 50) {
                while (!*stopAsked)
                    std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
            return search::explainAdvanced(search::AdvancedCriteria{}, s);
        };
        TabRun run({&box, &bar, &caption}, m_tree->root(), holding, 1);
        run.start();
        QTRY_VERIFY_WITH_TIMEOUT(*calls >= 50, 60000);
        run.stop();
        *stopAsked = true;
        QTRY_VERIFY_WITH_TIMEOUT(!run.running(), 60000);
        const QString text = box.toPlainText();
        QVERIFY2(text.endsWith(u8(kStoppedLine)), qPrintable(text.right(80)));
        QVERIFY(m_full.startsWith(text.chopped(u8(kStoppedLine).size())));
        QVERIFY(run.searched() >= 49 && run.searched() < kFiles);
        QVERIFY2(bar.value() < bar.minimum(), qPrintable(QString::number(bar.value())));
        QCOMPARE(bar.text(), QString());
    }

    void countsKeepTheirThousandsApart()
    {
        struct Case {
            int n;
            const char* shown;
        };
        const Case cases[] = {{0, "0"},
                              {999, "999"},
                              {1000, "1\u00A0000"},
                              {20000, "20\u00A0000"},
                              {440123, "440\u00A0123"},
                              {1234567, "1\u00A0234\u00A0567"}};
        for (const Case& c : cases)
            QCOMPARE(runtexts::count(c.n), u8(c.shown));
    }
};

QTEST_MAIN(DialogRunTest)
#include "dialog_run_test.moc"
