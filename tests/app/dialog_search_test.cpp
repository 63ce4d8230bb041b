// app.search: a real click on a tab's search button, the folder dialog
// answered as a user would, and what the tabs' result boxes, progress bars
// and captions show once the search has ended.
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTabWidget>
#include <QTextDocument>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "dialogtesthelpers.h"
#include "tests/support/dialogtabs.h"
#include "dqosconverter.h"
#include "tests/support/acceptfolderdialog.h"
#include "tests/support/waitforsearch.h"
#include "resultboxmenu.h"
#include "resultboxwriter.h"
#include "resultlink.h"
#include "tests/run/scratchtree.h"
#include "tools/makeexamples/exampledesigns.h"

using dialogtabs::kProgressBars;
using dialogtabs::kResultBoxes;
using dialogtabs::kResultCaptions;
using dialogtabs::kSearchButtons;
using dialogtest::find;
using run::testing::ScratchTree;
using vxptest::u8;

namespace {

// The expected box line is the file's path, ": " and this text, compared character for character,
// so a change of the program's wording has to be made here too.
const char* const kDamaged = "Ошибка при чтении файла: файл поврежден";
// The end of a complete search that matched no file, and the heading of the
// designs that came nearest.
const char* const kNothingFound = "Подходящих файлов не найдено\n";
// Kept without a line end, unlike the constant before it, because one test compares it with a line
// already split off and another adds the line end itself.
const char* const kNearestHeading = "Ближайшие по параметрам:";

// Project files by what they are. Lens: object at infinity, finite image
// (the photo tab's kind). Telescope: both at infinity. Micro: both finite.
enum class Kind { Lens, Telescope, Micro, Decentred, Damaged, NotAProject };

// Gives the content of a test file as raw bytes. The sound kinds and the decentred one are example
// designs looked up by path and written out as a project file; the other two are short literal
// texts.
std::string bytesOf(Kind kind)
{
    // Built on the first call and kept, since this function runs again for each file of the
    // scenarios and for each criteria case.
    static const std::vector<vxpexamples::ExampleFile> examples = vxpexamples::exampleFiles();
    const auto design = [&](const char* path) {
        for (const auto& e : examples)
            if (e.path == path) {
                // The string is made from the iterators, not from a char pointer, so that zero
                // bytes inside the project stay in it and do not end it early.
                const std::vector<unsigned char> b = vxpfixture::writeVxp(e.project);
                return std::string(b.begin(), b.end());
            }
        // A path that is not among the examples gives an empty string and no message here. If an
        // example is renamed, the paths in the switch below have to follow.
        return std::string();
    };
    // There is no default label, so a compiler that warns about unhandled enumerators points here
    // when Kind grows. The return after the switch serves only a value outside the enum.
    switch (kind) {
        case Kind::Lens:
            return design("lenses/achromat-f100.vxp");
        case Kind::Telescope:
            return design("telescopes/kepler-8x50.vxp");
        case Kind::Micro:
            return design("microscope/objective-10x.vxp");
        case Kind::Decentred:
            return design("problems/decentred-singlet.vxp");
        case Kind::Damaged:
            // Three bytes under a .vxp name: the search has to take the file up because of its
            // name and then report it with the kDamaged text, instead of passing over it.
            return "VXP";
        case Kind::NotAProject:
            return "notes";
    }
    return {};
}

// The tab on which each kind matches with every criterion group off.
bool matchesWithGroupsOff(Kind kind, int tab)
{
    // Tab 0 takes the three sound kinds, while tabs 1, 2 and 3 take one each: Telescope, Lens and
    // Micro. So Micro gives true for tabs 0 and 3 and false for 1 and 2.
    switch (kind) {
        case Kind::Lens:
            return tab == 0 || tab == 2;
        case Kind::Telescope:
            return tab == 0 || tab == 1;
        case Kind::Micro:
            return tab == 0 || tab == 3;
        // Covers decentred, damaged and foreign files. The scenarios skip the first before asking,
        // give the second an error line in place of a match, and never put the third among the
        // projects.
        default:
            return false;
    }
}

// A file to lay down in the scratch tree. The order of entries in a case need not be the order in
// which they are scanned, because the expected result is sorted separately.
struct Entry {
    const char* path; // relative, UTF-8
    Kind kind;
};

// A symbolic link to lay down in the tree. The loop case uses targets relative to the link's own
// folder: "s/up" to ".." leads back to the root, and "s/self" to "." leads to s itself.
struct Link {
    const char* at;
    const char* target;
};

// What the folder dialog looked like when it came up.
struct FolderDialogSeen {
    // Stays false when no folder dialog came up. The other fields then hold their defaults, so a
    // test should look at this one first.
    bool shown = false;
    QString caption;
    QString startDirectory;
    bool showDirsOnly = false;
    bool directoryMode = false;
};

// Clicks the button and answers the modal folder dialog that it opens: with
// `folder`, or with Cancel when folder is empty.
FolderDialogSeen clickAndAnswer(QPushButton* button, const QString& folder)
{
    // Filled by the timer's lambda while the click below is still in progress. The lambda holds
    // references to the locals of this function, which works because the timer is a local too and
    // cannot fire after the return.
    FolderDialogSeen seen;
    QElapsedTimer waited;
    waited.start();
    QTimer poll;
    poll.setInterval(5);
    // A modal dialog runs its own event loop inside the click, so code after the click cannot
    // answer it. The timer's ticks are delivered in that inner loop, and one of them does the
    // answering.
    QObject::connect(&poll, &QTimer::timeout, [&] {
        // The cast gives null both while no modal widget is up and when the modal widget is of
        // another type; in either case the next tick looks again.
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        // Stopped before the dialog is answered: should the answer let events run, another tick
        // would otherwise find the same dialog and answer it a second time.
        poll.stop();
        seen.shown = true;
        // The dialog's properties are read before it is answered, because afterwards it is closing
        // and its directory may be the one just chosen instead of the one it started in.
        seen.caption = dialog->windowTitle();
        seen.startDirectory = dialog->directory().absolutePath();
        seen.showDirsOnly = dialog->testOption(QFileDialog::ShowDirsOnly);
        seen.directoryMode = dialog->fileMode() == QFileDialog::Directory;
        if (folder.isEmpty()) {
            dialog->reject();
        } else {
            acceptFolderDialog(dialog, folder);
        }
    });
    // Has to come before the click, which does not return until the dialog has been closed.
    poll.start();
    QTest::mouseClick(button, Qt::LeftButton);
    // Needed when no dialog came up: the lambda has then not stopped the timer, and seen goes back
    // with shown still false.
    poll.stop();
    return seen;
}

// A tab's box, bar and caption, to set before a search and compare after it.
struct TabState {
    QString text;
    int maximum = 0;
    int value = 0;
    QString caption;
    bool operator==(const TabState&) const = default;
};

// Equal, or one of them a pixel row lower than the other.
bool sameOrOneRowOff(const QImage& a, const QImage& b)
{
    if (a == b)
        return true;
    if (a.size() != b.size() || a.height() < 2)
        return false;
    const QRect upper(0, 0, a.width(), a.height() - 1);
    const QRect lower(0, 1, a.width(), a.height() - 1);
    return a.copy(upper) == b.copy(lower) || a.copy(lower) == b.copy(upper);
}

struct Scenario {
    const char* name;
    // Index from 0 to 3 into the dialogtabs arrays and the tab widget alike: 0 advanced, 1
    // telescope, 2 photo, 3 micro.
    int tab;
    std::vector<Entry> files;
    std::vector<Link> links;
    // When true, the folder dialog is answered with Cancel, and the case expects that not one of
    // the four tabs changes.
    bool cancel = false;
};

} // namespace

class DialogSearchTest : public QObject {
    Q_OBJECT

private:
    // The only state the tests share. It is empty after cleanup(), and resetting it again is
    // harmless, which the looping tests rely on: they clean up after their last case, and Qt Test
    // then does so once more.
    std::unique_ptr<DQOSConverter> m_dialog;

    // Looks a widget up by object name in the current dialog. The pointer is good only until the
    // next init() or cleanup(), so it must not be kept from one case to the next.
    template <class T>
    T* widget(const char* name)
    {
        return dialogtest::required<T>(m_dialog.get(), name);
    }

    // Takes a copy of what the user sees on one tab. Nothing in it refers to the widgets, so it
    // can still be compared after they have changed or gone.
    TabState state(int tab)
    {
        const auto* bar = widget<QProgressBar>(kProgressBars[tab]);
        return {widget<QPlainTextEdit>(kResultBoxes[tab])->toPlainText(), bar->maximum(), bar->value(),
                widget<QLabel>(kResultCaptions[tab])->text()};
    }

    void setState(int tab, const TabState& s)
    {
        widget<QPlainTextEdit>(kResultBoxes[tab])->setPlainText(s.text);
        auto* bar = widget<QProgressBar>(kProgressBars[tab]);
        // The maximum goes first, because a progress bar ignores a value outside its current
        // range: with the order reversed, a value above the old maximum would be lost.
        bar->setMaximum(s.maximum);
        bar->setValue(s.value);
        widget<QLabel>(kResultCaptions[tab])->setText(s.caption);
    }

    // Selects the tab, searches `folder` through its button and waits for the
    // search to end.
    FolderDialogSeen search(int tab, const QString& folder)
    {
        // The tab has to be the current one before the click, since the button of a hidden page
        // cannot be clicked as a user would.
        widget<QTabWidget>("tabWidget")->setCurrentIndex(tab);
        const FolderDialogSeen seen = clickAndAnswer(widget<QPushButton>(kSearchButtons[tab]), folder);
        // A failure ends the program here. The QVERIFY macros leave with a plain return, which a
        // function that returns a value cannot use, and going on would compare a box that is still
        // being filled. A cancelled choice takes this path too, so the wait must also succeed when
        // nothing was started.
        if (!waitForSearch(m_dialog.get()))
            qFatal("the search did not end");
        return seen;
    }

private slots:
    void init()
    {
        // The new dialog is built before the assignment destroys the old one, so when a loop calls
        // init() right after Qt Test has done so, two dialogs exist for a moment.
        m_dialog = std::make_unique<DQOSConverter>();
        m_dialog->show();
        // Mouse clicks are sent to the window, so the test waits until it is really on the screen.
        QVERIFY(QTest::qWaitForWindowExposed(m_dialog.get()));
    }
    void cleanup() { m_dialog.reset(); }

    void scenarios();
    void folderDialogAndRememberedFolder();
    void criteriaComeFromTheWidgets();
    void resultBoxOnlyAppends();
    void linksFollowTheirLines();
    void sharedBlocksShowAsOneLinePerBlock();
    void nearestDesignsWhenNothingMatches();
};

// Each scenario starts from boxes and bars that show an earlier search, so
// that what changes and what stays is visible.
void DialogSearchTest::scenarios()
{
    // Fields are name, tab, files, links and, in one case, cancel. The files are listed out of
    // scan order where order is the point: "files before subfolders" starts with x/s/g.vxp, but
    // the box must show x/f, x/z, x/s/g and then x/s/t/h, because both files of x come before its
    // subfolder s.
    const Scenario cases[] = {
        {"only in a sub-subfolder", 2, {{"one/two/deep.vxp", Kind::Lens}}, {}},
        {"a.vxp, B.VXP, c.Vxp", 2, {{"a.vxp", Kind::Lens}, {"B.VXP", Kind::Lens}, {"c.Vxp", Kind::Lens}}, {}},
        {"files before subfolders",
         2,
         {{"x/s/g.vxp", Kind::Lens},
          {"x/f.vxp", Kind::Lens},
          {"x/s/t/h.vxp", Kind::Lens},
          {"x/z.vxp", Kind::Lens}},
         {}},
        {"failing first file, then a match, then a miss",
         2,
         {{"a.vxp", Kind::Damaged}, {"s/m.vxp", Kind::Lens}, {"s/t/n.vxp", Kind::Micro}},
         {}},
        {"decentred last file", 2, {{"a.vxp", Kind::Lens}, {"s/z.vxp", Kind::Decentred}}, {}},
        {"all decentred", 2, {{"a.vxp", Kind::Decentred}, {"s/b.vxp", Kind::Decentred}}, {}},
        {"telescope tab, the others untouched",
         1,
         {{"a.vxp", Kind::Telescope}, {"s/b.vxp", Kind::Lens}, {"s/c.vxp", Kind::Micro}},
         {}},
        {"micro tab", 3, {{"a.vxp", Kind::Telescope}, {"s/b.vxp", Kind::Micro}}, {}},
        {"advanced tab",
         0,
         {{"a.vxp", Kind::Telescope}, {"s/b.vxp", Kind::Micro}, {"s/c.vxp", Kind::Damaged}},
         {}},
        {"a first miss clears the old text",
         2,
         {{"a.vxp", Kind::Telescope}, {"s/b.vxp", Kind::Telescope}},
         {}},
        {"no project files", 2, {{"notes.txt", Kind::NotAProject}, {"s/readme.doc", Kind::NotAProject}}, {}},
        {"cancel", 2, {{"a.vxp", Kind::Lens}}, {}, true},
        {"symlink loop",
         2,
         {{"top.vxp", Kind::Lens}, {"s/in.vxp", Kind::Lens}},
         {{"s/up", ".."}, {"s/self", "."}}},
        {"Cyrillic folder names",
         2,
         {{"Оптика/Объективы/Ахромат.vxp", Kind::Lens}, {"Оптика/Труба.vxp", Kind::Telescope}},
         {}},
    };

    for (const Scenario& c : cases) {
        // A new dialog for each case, so that no criteria, results or remembered folder of the
        // case before can take part.
        init();
        const QByteArray name = c.name;
        ScratchTree tree;
        QVERIFY(tree.valid());
        for (const Entry& e : c.files)
            tree.addFile(e.path, bytesOf(e.kind));
        // Links come after the files, so the folder that holds them, s in the loop case, is there
        // already. With links back into the tree, top.vxp and s/in.vxp must still be listed once
        // each.
        for (const Link& l : c.links)
            tree.addLink(l.at, l.target);

        // The bar's 5 of 7 cannot be mistaken for a result: the cases have at most four project
        // files, and a folder without any gives a maximum of 100. A tab that was wrongly touched,
        // or wrongly left alone, therefore shows.
        const TabState earlier{u8("earlier search\n"), 7, 5, u8("earlier caption")};
        for (int t = 0; t < 4; ++t)
            setState(t, earlier);

        // The expected outcome, from the case alone: project files in scan
        // order (files of a folder first, each level by name without regard to
        // case), decentred ones skipped without moving the bar.
        std::vector<std::pair<ScratchTree::ScanKey, const Entry*>> projects;
        // Files that are no projects are left out altogether: they count neither for the bar's
        // maximum nor for the caption. The stored pointers refer to the case's own list, which
        // does not change meanwhile.
        for (const Entry& e : c.files)
            if (e.kind != Kind::NotAProject)
                projects.emplace_back(tree.scanKey(e.path), &e);
        // Compares the keys alone; the pointers beside them have no meaningful order.
        std::sort(projects.begin(), projects.end(),
                  [](const auto& a, const auto& b) { return a.first < b.first; });
        // The caption counts the files matched, searched and unreadable; a
        // folder without project files empties the box and says so.
        TabState expected = earlier;
        // A cancelled case skips this block and so expects the earlier state on its own tab as
        // well.
        if (!c.cancel) {
            // The maximum counts decentred files too, although they do not move the bar. Without
            // project files the bar is expected at 0 of 100.
            expected.maximum = projects.empty() ? 100 : static_cast<int>(projects.size());
            expected.value = 0;
            QString text;
            int matched = 0;
            int damaged = 0;
            for (std::size_t i = 0; i < projects.size(); ++i) {
                const Entry& e = *projects[i].second;
                // Skipping leaves the value at the last file that was not decentred. In "decentred
                // last file" the achromat sets it to 1 and the second file leaves it there, so the
                // bar ends at 1 of 2; in "all decentred" it stays at 0 of 2.
                if (e.kind == Kind::Decentred)
                    continue;
                if (e.kind == Kind::Damaged) {
                    // A damaged file gets its line at its own place in the scan order, between the
                    // matches. "failing first file" thus gives an error line, then a match line,
                    // and the caption counts 1 found of 3 with 1 unreadable.
                    text += tree.path(e.path) + u8(": ") + u8(kDamaged) + u8("\n");
                    ++damaged;
                }
                if (matchesWithGroupsOff(e.kind, c.tab)) {
                    text += tree.path(e.path) + u8("\n");
                    ++matched;
                }
                // Set from the position, not counted up, so a file after a decentred one moves the
                // bar over both: at index 2 the value becomes 3. Misses and damaged files move it
                // as matches do.
                expected.value = static_cast<int>(i) + 1;
            }
            // With every group off, a file that does not match fails the tab's
            // kinds, which rank nothing: no nearest designs follow.
            if (!projects.empty() && matched == 0)
                text += u8(kNothingFound);
            // The message for a folder without projects takes the place of the nothing-found line;
            // the two are never expected together.
            expected.text =
                projects.empty() ? u8("В выбранной папке и её подпапках нет файлов проекта (*.vxp)\n") : text;
            // The middle number is the count of project files with the decentred ones included.
            // Plain numbers are enough here, as no case comes near a thousand and needs its digits
            // grouped.
            expected.caption = dialogtest::foundCaption(
                QString::number(matched), QString::number(projects.size()), QString::number(damaged));
        }

        // The null string stands for Cancel in clickAndAnswer; the root of a valid tree is never
        // empty, so the two cannot be confused.
        const FolderDialogSeen seen = search(c.tab, c.cancel ? QString() : tree.root());
        QVERIFY2(seen.shown, name);
        for (int t = 0; t < 4; ++t) {
            const TabState now = state(t);
            // Only the searched tab may differ from what was set before; the other three must
            // still show the earlier search untouched.
            const TabState& want = t == c.tab ? expected : earlier;
            // Box, caption and bar are checked one by one, not as a whole TabState, so that a
            // failure names the part that differs and prints both versions.
            QVERIFY2(now.text == want.text, (name + " tab " + QByteArray::number(t) + ": box shows\n" +
                                             now.text.toUtf8() + "\nwanted\n" + want.text.toUtf8())
                                                .constData());
            QVERIFY2(now.caption == want.caption, (name + " tab " + QByteArray::number(t) + ": caption " +
                                                   now.caption.toUtf8() + ", wanted " + want.caption.toUtf8())
                                                      .constData());
            QVERIFY2(now.maximum == want.maximum && now.value == want.value,
                     (name + " tab " + QByteArray::number(t) + ": bar " + QByteArray::number(now.value) +
                      "/" + QByteArray::number(now.maximum) + ", wanted " + QByteArray::number(want.value) +
                      "/" + QByteArray::number(want.maximum))
                         .constData());
        }
        // The dialog is destroyed before the scratch tree, which goes at the end of the loop body,
        // so no window outlives the folder it searched.
        cleanup();
    }
}

// The folder dialog: its caption and options; its start folder is the last
// folder that held project files, not one that held none, nor a cancelled
// choice.
void DialogSearchTest::folderDialogAndRememberedFolder()
{
    // The four searches below share one dialog, and their order matters: what a choice left behind
    // is seen only in the start folder of the next dialog.
    ScratchTree withFiles;
    ScratchTree empty;
    QVERIFY(withFiles.valid() && empty.valid());
    withFiles.addFile("a.vxp", bytesOf(Kind::Lens));
    // Not an empty folder but one whose only file is no project, so a search does run over it and
    // finds nothing to open.
    empty.addFile("readme.txt", "text");

    const FolderDialogSeen first = search(2, withFiles.root());
    QVERIFY(first.shown);
    QCOMPARE(first.caption, u8("Выберите папку для поиска"));
    QVERIFY(first.showDirsOnly);
    QVERIFY(first.directoryMode);

    const FolderDialogSeen second = search(2, empty.root());
    // This dialog came up before the second folder was chosen, so it shows the effect of the first
    // search alone. Both sides are absolute paths made by QDir and so have the same form.
    QCOMPARE(second.startDirectory, QDir(withFiles.root()).absolutePath());
    // Its start folder shows that the choice of the second search was not remembered. Asking on
    // tab 0 after searches on tab 2 also shows that the tabs share one remembered folder.
    const FolderDialogSeen third = search(0, QString()); // cancelled
    QCOMPARE(third.startDirectory, QDir(withFiles.root()).absolutePath());
    // Shows on yet another tab that the cancelled third dialog left the remembered folder as it
    // was.
    const FolderDialogSeen fourth = search(1, QString());
    QCOMPARE(fourth.startDirectory, QDir(withFiles.root()).absolutePath());
}

namespace {

// One widget setting on a tab, and whether the sample system of that tab
// then still matches.
struct CriteriaCase {
    const char* name;
    int tab;
    Kind system;
    // Called once with the case's own dialog, after its tab was selected and before the search
    // starts.
    std::function<void(QObject* dialog)> set;
    bool matches;
};

// Does for the setter functions below what widget() does in the test class: they are made before
// the dialog exists and are handed it only when they run.
template <class T>
T* w(QObject* dialog, const char* name)
{
    return dialogtest::required<T>(dialog, name);
}

// Switches a group on and fills its two fields.
std::function<void(QObject*)> group(const char* box, const char* min, const char* minText, const char* max,
                                    const char* maxText)
{
    // Copies the pointers, not the texts, which is enough because the callers pass string
    // literals, and these live as long as the program.
    return [=](QObject* d) {
        w<QGroupBox>(d, box)->setChecked(true);
        // A null field name leaves that field as the dialog starts with it, which makes a bound on
        // one side only: "photo f' from 100" fills the lower field and leaves the upper one alone.
        if (min)
            w<QLineEdit>(d, min)->setText(QString::fromUtf8(minText));
        if (max)
            w<QLineEdit>(d, max)->setText(QString::fromUtf8(maxText));
    };
}

std::function<void(QObject*)> groupWith(const char* box, std::vector<const char*> buttons)
{
    // The list is copied into the function, which outlives the argument. An empty list just
    // switches the group on, and this is how the cases test a group with its buttons as the dialog
    // starts.
    return [=](QObject* d) {
        w<QGroupBox>(d, box)->setChecked(true);
        for (const char* b : buttons)
            w<QAbstractButton>(d, b)->setChecked(true);
    };
}

std::function<void(QObject*)> both(std::function<void(QObject*)> a, std::function<void(QObject*)> b)
{
    // Runs the first setter and then the second. Both may switch on the same group, as the length
    // cases do, since checking a checked group changes nothing.
    return [=](QObject* d) {
        a(d);
        b(d);
    };
}

} // namespace

// The sample systems (the achromat f' 99.41 mm at f/4 with 2w = 4 degrees,
// the Kepler telescope 8x50 with 2w = 6 degrees, the 10x/0.25 objective with
// 2y = 1.8 mm) against each criterion group's widgets, a bound on each side.
void DialogSearchTest::criteriaComeFromTheWidgets()
{
    // Bounds lie close to the real value on either side. With f' at 99.41, 99..100 matches while
    // "from 100" and "up to 99" miss. "Up to 99,5" would miss if reading stopped at the comma, and
    // "from 99,5" would match if the text were dropped. The stop diameter is 99.41 / 4, about
    // 24.9, so 24..26 matches and 26..30 does not. The sign counts for the telescope: -8.2..-8
    // matches, 8..8.2 does not.
    const CriteriaCase cases[] = {
        // Photo tab.
        {"photo f' 99..100", 2, Kind::Lens,
         group("m_QFrame_Photo_Back_Focus", "m_QEdit_Min_Front_Photo_Back_Focus", "99",
               "m_QEdit_Max_Photo_Back_Focus", "100"),
         true},
        {"photo f' from 100", 2, Kind::Lens,
         group("m_QFrame_Photo_Back_Focus", "m_QEdit_Min_Front_Photo_Back_Focus", "100", nullptr, nullptr),
         false},
        {"photo f' up to 99", 2, Kind::Lens,
         group("m_QFrame_Photo_Back_Focus", nullptr, nullptr, "m_QEdit_Max_Photo_Back_Focus", "99"), false},
        {"photo f' up to 99,5: a decimal comma", 2, Kind::Lens,
         group("m_QFrame_Photo_Back_Focus", nullptr, nullptr, "m_QEdit_Max_Photo_Back_Focus", "99,5"), true},
        {"photo f' from 99,5: a decimal comma", 2, Kind::Lens,
         group("m_QFrame_Photo_Back_Focus", "m_QEdit_Min_Front_Photo_Back_Focus", " 99,5 ", nullptr, nullptr),
         false},
        {"photo k 3.9..4.1", 2, Kind::Lens,
         group("m_QFrame_Photo_F_Number", "m_QEdit_Min_Photo_F_Number", "3.9", "m_QEdit_Max_Photo_F_Number",
               "4.1"),
         true},
        {"photo k 4.1..5", 2, Kind::Lens,
         group("m_QFrame_Photo_F_Number", "m_QEdit_Min_Photo_F_Number", "4.1", "m_QEdit_Max_Photo_F_Number",
               "5"),
         false},
        {"photo k 3..3.9", 2, Kind::Lens,
         group("m_QFrame_Photo_F_Number", "m_QEdit_Min_Photo_F_Number", "3", "m_QEdit_Max_Photo_F_Number",
               "3.9"),
         false},
        {"photo 2w 3.9..4.1", 2, Kind::Lens,
         group("m_QFrame_Photo_Sight", "m_QEdit_Min_Size_Photo_Sight", "3.9", "m_QEdit_Max_Size_Photo_Sight",
               "4.1"),
         true},
        {"photo 2w from 4.1", 2, Kind::Lens,
         group("m_QFrame_Photo_Sight", "m_QEdit_Min_Size_Photo_Sight", "4.1", nullptr, nullptr), false},
        {"photo 2w up to 3.9", 2, Kind::Lens,
         group("m_QFrame_Photo_Sight", nullptr, nullptr, "m_QEdit_Max_Size_Photo_Sight", "3.9"), false},
        // Telescope tab.
        {"telescope -8.2..-8", 1, Kind::Telescope,
         group("m_QFrame_Telescop_Visible_Magnification", "m_QEdit_Min_Size_Visible_Magnification", "-8.2",
               "m_QEdit_Max_Size_Visible_Magnification", "-8"),
         true},
        {"telescope 8..8.2", 1, Kind::Telescope,
         group("m_QFrame_Telescop_Visible_Magnification", "m_QEdit_Min_Size_Visible_Magnification", "8",
               "m_QEdit_Max_Size_Visible_Magnification", "8.2"),
         false},
        {"telescope up to -8.2", 1, Kind::Telescope,
         group("m_QFrame_Telescop_Visible_Magnification", nullptr, nullptr,
               "m_QEdit_Max_Size_Visible_Magnification", "-8.2"),
         false},
        {"telescope pupil 49..51", 1, Kind::Telescope,
         group("m_QFrame_Telescop_Diam_Input_Pupil", "m_QEdit_Min_Size_Telescop_Diam_Input_Pupil", "49",
               "m_QEdit_Max_Size_Telescop_Diam_Input_Pupil", "51"),
         true},
        {"telescope pupil from 51", 1, Kind::Telescope,
         group("m_QFrame_Telescop_Diam_Input_Pupil", "m_QEdit_Min_Size_Telescop_Diam_Input_Pupil", "51",
               nullptr, nullptr),
         false},
        {"telescope pupil up to 49", 1, Kind::Telescope,
         group("m_QFrame_Telescop_Diam_Input_Pupil", nullptr, nullptr,
               "m_QEdit_Max_Size_Telescop_Diam_Input_Pupil", "49"),
         false},
        {"telescope of lenses", 1, Kind::Telescope,
         groupWith("m_QFrame_Telescop_Mirrors", {"m_QButton_Type_Lens"}), true},
        {"telescope of mirrors", 1, Kind::Telescope,
         groupWith("m_QFrame_Telescop_Mirrors", {"m_QButton_Type_Mirror"}), false},
        {"telescope of mirrors and lenses", 1, Kind::Telescope,
         groupWith("m_QFrame_Telescop_Mirrors", {"m_QButton_Type_Mirror_Lens"}), false},
        {"telescope 2w 5.9..6.1", 1, Kind::Telescope,
         group("m_QFrame_Telescop_Sight", "m_QEdit_Min_Size_Telescop_Sight", "5.9",
               "m_QEdit_Max_Size_Telescop_Sight", "6.1"),
         true},
        {"telescope 2w from 6.1", 1, Kind::Telescope,
         group("m_QFrame_Telescop_Sight", "m_QEdit_Min_Size_Telescop_Sight", "6.1", nullptr, nullptr), false},
        {"telescope 2w up to 5.9", 1, Kind::Telescope,
         group("m_QFrame_Telescop_Sight", nullptr, nullptr, "m_QEdit_Max_Size_Telescop_Sight", "5.9"), false},
        // Micro tab.
        {"micro -10.1..-9.9", 3, Kind::Micro,
         group("m_QFrame_Micr_Line_Magnification", "m_QEdit_Min_Micr_Line_Magnification", "-10.1",
               "m_QEdit_Max_Micr_Line_Magnification", "-9.9"),
         true},
        {"micro from -9.9", 3, Kind::Micro,
         group("m_QFrame_Micr_Line_Magnification", "m_QEdit_Min_Micr_Line_Magnification", "-9.9", nullptr,
               nullptr),
         false},
        {"micro up to -10.1", 3, Kind::Micro,
         group("m_QFrame_Micr_Line_Magnification", nullptr, nullptr, "m_QEdit_Max_Micr_Line_Magnification",
               "-10.1"),
         false},
        {"micro 2y 1.7..1.9", 3, Kind::Micro,
         group("m_QFrame_Micr_Sight", "m_QEdit_Min_Micr_Sight", "1.7", "m_QEdit_Max_Micr_Sight", "1.9"),
         true},
        {"micro 2y from 1.9", 3, Kind::Micro,
         group("m_QFrame_Micr_Sight", "m_QEdit_Min_Micr_Sight", "1.9", nullptr, nullptr), false},
        {"micro 2y up to 1.7", 3, Kind::Micro,
         group("m_QFrame_Micr_Sight", nullptr, nullptr, "m_QEdit_Max_Micr_Sight", "1.7"), false},
        {"micro NA 0.2..0.3", 3, Kind::Micro,
         group("m_QFrame_Micr_Aperture_Before", "m_QEdit_Min_Micr_Aperture_Before", "0.2",
               "m_QEdit_Max_Micr_Aperture_Before", "0.3"),
         true},
        {"micro NA from 0.3", 3, Kind::Micro,
         group("m_QFrame_Micr_Aperture_Before", "m_QEdit_Min_Micr_Aperture_Before", "0.3", nullptr, nullptr),
         false},
        {"micro NA up to 0.2", 3, Kind::Micro,
         group("m_QFrame_Micr_Aperture_Before", nullptr, nullptr, "m_QEdit_Max_Micr_Aperture_Before", "0.2"),
         false},
        // Advanced tab, on the achromat.
        {"advanced f' 99..100", 0, Kind::Lens,
         group("m_QFrame_Back_Focus", "m_QEdit_Min_Back_Focus", "99", "m_QEdit_Max_Back_Focus", "100"), true},
        {"advanced f' from 100", 0, Kind::Lens,
         group("m_QFrame_Back_Focus", "m_QEdit_Min_Back_Focus", "100", nullptr, nullptr), false},
        {"advanced f' up to 99", 0, Kind::Lens,
         group("m_QFrame_Back_Focus", nullptr, nullptr, "m_QEdit_Max_Back_Focus", "99"), false},
        {"advanced object far", 0, Kind::Lens, groupWith("m_QFrame_Object", {"m_QButton_Type_Object_Distan"}),
         true},
        {"advanced object near", 0, Kind::Lens,
         groupWith("m_QFrame_Object", {"m_QButton_Type_Object_Neighbor"}), false},
        {"advanced image near", 0, Kind::Lens, groupWith("m_QFrame_Image", {"m_QButton_Type_Image_Neighbor"}),
         true},
        {"advanced image far", 0, Kind::Lens, groupWith("m_QFrame_Image", {"m_QButton_Type_Image_Distant"}),
         false},
        {"advanced two lenses", 0, Kind::Lens,
         group("m_QFrame_Lenses", "m_QEdit_Min_Lenses", "2", "m_QEdit_Max_Lenses", "2"), true},
        {"advanced three to ten lenses", 0, Kind::Lens,
         group("m_QFrame_Lenses", "m_QEdit_Min_Lenses", "3", "m_QEdit_Max_Lenses", "10"), false},
        {"advanced up to one lens", 0, Kind::Lens,
         group("m_QFrame_Lenses", "m_QEdit_Min_Lenses", "0", "m_QEdit_Max_Lenses", "1"), false},
        {"advanced without mirrors", 0, Kind::Lens, groupWith("m_QFrame_Mirrors", {"m_QButton_Mirrors_No"}),
         true},
        {"advanced with mirrors", 0, Kind::Lens, groupWith("m_QFrame_Mirrors", {"m_QButton_Mirrors_Yes"}),
         false},
        {"advanced no aspheres allowed", 0, Kind::Lens, groupWith("m_QFrame_Aspheres", {}), true},
        {"advanced wavelengths within 0.4..0.7", 0, Kind::Lens,
         group("m_QFrame_Wave", "m_QEdit_Min_Wave", "0.4", "m_QEdit_Max_Wave", "0.7"), true},
        {"advanced wavelengths 0.7..0.9, above the span", 0, Kind::Lens,
         group("m_QFrame_Wave", "m_QEdit_Min_Wave", "0.7", "m_QEdit_Max_Wave", "0.9"), false},
        {"advanced wavelengths 0.3..0.45, below the span", 0, Kind::Lens,
         group("m_QFrame_Wave", "m_QEdit_Min_Wave", "0.3", "m_QEdit_Max_Wave", "0.45"), false},
        {"advanced length to the last surface 8..9", 0, Kind::Lens,
         both(group("m_QFrame_Lenght", "m_QEdit_Min_Lenght", "8", "m_QEdit_Max_Lenght", "9"),
              groupWith("m_QFrame_Lenght", {"radioButton_6"})),
         true},
        {"advanced length to the last surface from 9", 0, Kind::Lens,
         both(group("m_QFrame_Lenght", "m_QEdit_Min_Lenght", "9", "m_QEdit_Max_Lenght", "100"),
              groupWith("m_QFrame_Lenght", {"radioButton_6"})),
         false},
        {"advanced |m| 99..100", 0, Kind::Lens,
         group("m_QFrame_Magnification", "m_QEdit_Min_Magnification", "99", "m_QEdit_Max_Magnification",
               "100"),
         true},
        {"advanced |m| up to 99", 0, Kind::Lens,
         group("m_QFrame_Magnification", nullptr, nullptr, "m_QEdit_Max_Magnification", "99"), false},
        {"advanced stop diameter 24..26", 0, Kind::Lens,
         group("m_QFrame_Aperture", "m_QEdit_Min_Aperture", "24", "m_QEdit_Max_Aperture", "26"), true},
        {"advanced stop diameter 26..30", 0, Kind::Lens,
         group("m_QFrame_Aperture", "m_QEdit_Min_Aperture", "26", "m_QEdit_Max_Aperture", "30"), false},
        {"advanced front aperture asked of a stop diameter", 0, Kind::Lens,
         both(group("m_QFrame_Aperture", "m_QEdit_Min_Aperture", "0", "m_QEdit_Max_Aperture", "100"),
              [](QObject* d) { w<QComboBox>(d, "comboBox_3")->setCurrentIndex(2); }),
         false},
        {"advanced stop before the system", 0, Kind::Lens,
         both(group("m_QFrame_Aperture", "m_QEdit_Min_Aperture", "24", "m_QEdit_Max_Aperture", "26"),
              groupWith("m_QFrame_Position_Aperture", {"m_QButton_Position_Aperture_Before"})),
         true},
        {"advanced stop behind the system", 0, Kind::Lens,
         both(group("m_QFrame_Aperture", "m_QEdit_Min_Aperture", "24", "m_QEdit_Max_Aperture", "26"),
              groupWith("m_QFrame_Position_Aperture", {"m_QButton_Position_Aperture_Back"})),
         false},
        // Groups switched on with their buttons and combo boxes as the dialog
        // starts: "ближний" for both kinds, "От плоскости Гаусса", "Диаметр
        // диафрагмы", and no radio button of the other groups selected.
        {"advanced object group as it starts wants a near object", 0, Kind::Lens,
         groupWith("m_QFrame_Object", {}), false},
        {"advanced image group as it starts wants a near image", 0, Kind::Telescope,
         groupWith("m_QFrame_Image", {}), false},
        {"advanced back segment as it starts is from the Gauss plane", 0, Kind::Lens,
         group("m_QFrame_Rear_Segment_Image", "m_QEdit_Min_Size__Rear_Segment_Image", "93",
               "m_QEdit_Max_Size__Rear_Segment_Image", "94"),
         false},
        {"advanced back segment from the last surface 93..94", 0, Kind::Lens,
         both(group("m_QFrame_Rear_Segment_Image", "m_QEdit_Min_Size__Rear_Segment_Image", "93",
                    "m_QEdit_Max_Size__Rear_Segment_Image", "94"),
              [](QObject* d) { w<QComboBox>(d, "comboBox_4")->setCurrentIndex(0); }),
         true},
        {"advanced back segment from the last surface 94..95", 0, Kind::Lens,
         both(group("m_QFrame_Rear_Segment_Image", "m_QEdit_Min_Size__Rear_Segment_Image", "94",
                    "m_QEdit_Max_Size__Rear_Segment_Image", "95"),
              [](QObject* d) { w<QComboBox>(d, "comboBox_4")->setCurrentIndex(0); }),
         false},
        {"advanced back aperture asked of a stop diameter", 0, Kind::Lens,
         both(group("m_QFrame_Aperture", "m_QEdit_Min_Aperture", "0", "m_QEdit_Max_Aperture", "100"),
              [](QObject* d) { w<QComboBox>(d, "comboBox_3")->setCurrentIndex(1); }),
         false},
        {"advanced stop position as it starts: no button, no system", 0, Kind::Lens,
         both(group("m_QFrame_Aperture", "m_QEdit_Min_Aperture", "24", "m_QEdit_Max_Aperture", "26"),
              groupWith("m_QFrame_Position_Aperture", {})),
         false},
        {"advanced stop position without the aperture group", 0, Kind::Lens,
         groupWith("m_QFrame_Position_Aperture", {"m_QButton_Position_Aperture_Back"}), true},
        {"advanced stop inside the system", 0, Kind::Lens,
         both(group("m_QFrame_Aperture", "m_QEdit_Min_Aperture", "24", "m_QEdit_Max_Aperture", "26"),
              groupWith("m_QFrame_Position_Aperture", {"m_QButton_Position_Aperture_Inside"})),
         false},
        {"advanced telecentric as it starts: no button asks nothing", 0, Kind::Lens,
         groupWith("m_QFrame_Path_of_Rays", {}), true},
        {"advanced telecentric yes", 0, Kind::Lens,
         groupWith("m_QFrame_Path_of_Rays", {"m_QButton_Path_of_Rays_Yes"}), false},
        {"advanced telecentric no, stop on the first surface", 0, Kind::Lens,
         groupWith("m_QFrame_Path_of_Rays", {"m_QButton_Path_of_Rays_No"}), false},
        {"advanced mirrors as they start: no button asks nothing", 0, Kind::Lens,
         groupWith("m_QFrame_Mirrors", {}), true},
        {"advanced length as it starts: no button asks nothing", 0, Kind::Lens,
         group("m_QFrame_Lenght", "m_QEdit_Min_Lenght", "100", "m_QEdit_Max_Lenght", "200"), true},
        {"advanced length to the image 101..102", 0, Kind::Lens,
         both(group("m_QFrame_Lenght", "m_QEdit_Min_Lenght", "101", "m_QEdit_Max_Lenght", "102"),
              groupWith("m_QFrame_Lenght", {"radioButton_7"})),
         true},
        {"advanced length to the image 8..9", 0, Kind::Lens,
         both(group("m_QFrame_Lenght", "m_QEdit_Min_Lenght", "8", "m_QEdit_Max_Lenght", "9"),
              groupWith("m_QFrame_Lenght", {"radioButton_7"})),
         false},
        {"telescope type as it starts: no button asks nothing", 1, Kind::Telescope,
         groupWith("m_QFrame_Telescop_Mirrors", {}), true},
    };

    for (const CriteriaCase& c : cases) {
        // Without a new dialog the groups switched on by earlier cases would stay on and narrow
        // the later searches.
        init();
        ScratchTree tree;
        QVERIFY(tree.valid());
        // One file alone in the tree, so the box can show either its line or none.
        tree.addFile("system.vxp", bytesOf(c.system));
        widget<QTabWidget>("tabWidget")->setCurrentIndex(c.tab);
        // The criteria have to be in the widgets before the search is started. Selecting the tab
        // once more inside search() changes nothing.
        c.set(m_dialog.get());
        search(c.tab, tree.root());
        const QString shown = state(c.tab).text;
        // Held in a variable because the check takes a bare pointer into it, which has to stay
        // good until the message is printed.
        const QByteArray why = QByteArray(c.name) + ": box shows " + shown.toUtf8();
        if (c.matches) {
            QVERIFY2(shown == tree.path("system.vxp") + u8("\n"), why.constData());
        } else {
            // No match line: the box says so, and names the file only among the
            // nearest designs, when a range is all it misses.
            const QString nearest =
                u8(kNothingFound) + u8(kNearestHeading) + u8("\n") + tree.path("system.vxp") + u8(": ");
            // Both answers to a miss are accepted: the nothing-found line alone, or three lines
            // made of that line, the heading and the file. The last can be compared only up to its
            // ": ", as a distance and a reason follow.
            QVERIFY2(shown == u8(kNothingFound) || (shown.startsWith(nearest) && shown.count(u8("\n")) == 3),
                     why.constData());
        }
        cleanup();
    }
}

// The result text grows by appending at its end: after the box is emptied,
// nothing of its text is removed or set again, which would make a long run
// cost the square of its length. (How long a run takes is measured by the
// benchmarks.)
void DialogSearchTest::resultBoxOnlyAppends()
{
    auto* box = widget<QPlainTextEdit>(kResultBoxes[0]);
    box->setPlainText(u8("earlier search\n"));
    // The writer empties the box when it is made, as the next check confirms. The recording of
    // changes starts only after that, so this one removal is not held against it.
    ResultBoxWriter writer(box);
    QCOMPARE(box->toPlainText(), QString());

    struct Change {
        int from;
        int removed;
        int added;
        int lengthBefore;
    };
    std::vector<Change> changes;
    // The signal arrives when the document has already changed, so the length before a change must
    // be remembered from the time before; the lambda brings it up to date after each record.
    int length = static_cast<int>(box->document()->characterCount());
    const auto connection = QObject::connect(box->document(), &QTextDocument::contentsChange,
                                             [&](int from, int removed, int added) {
                                                 changes.push_back({from, removed, added, length});
                                                 length = static_cast<int>(box->document()->characterCount());
                                             });
    const QString line = u8("/архив/оптика/объективы/серия-12/ахромат-f100-вариант.vxp\n");
    QString wanted;
    // The remainder i % 5 takes each value from 0 to 4 a hundred times, which makes 1000 lines in
    // 500 calls, a hundred of them with an empty batch.
    for (int i = 0; i < 500; ++i) {
        QString batch; // batches of 0 to 4 lines, as the run hands them over
        for (int k = 0; k < i % 5; ++k)
            batch += line;
        writer.append(batch);
        wanted += batch;
    }
    // The lambda refers to locals of this function while the document belongs to the dialog and
    // lives on, so the connection must end before they do.
    QObject::disconnect(connection);
    QCOMPARE(box->toPlainText(), wanted);
    // An undo history would keep a record of the appended text besides the text itself.
    QVERIFY(!box->document()->isUndoAvailable());
    // Of the 500 calls the hundred empty ones must not touch the document, and each of the others
    // must change it exactly once.
    QCOMPARE(static_cast<int>(changes.size()), 400); // one per batch that holds a line
    for (std::size_t k = 0; k < changes.size(); ++k) {
        // For the first change the emptied document counts 1, so it must start at 0. After an
        // append of n characters the count is n + 1, and the next change must start at n.
        const Change& c = changes[k];
        // The document counts one character more than its text: the last
        // paragraph's separator. An append starts where the text ended.
        QVERIFY2(c.removed == 0 && c.from == c.lengthBefore - 1,
                 (QByteArray("change ") + QByteArray::number(int(k)) + ": from " +
                  QByteArray::number(c.from) + ", removed " + QByteArray::number(c.removed) +
                  ", text length before " + QByteArray::number(c.lengthBefore - 1))
                     .constData());
    }
}

// Each line keeps the link of the result it came from, however the lines
// are cut into appends and edits: a link's lines may arrive in two appends,
// before or after their link, an error's message may take several lines, a
// folder that could not be read holds a line of no file, and the closing
// lines follow lines without a link. A second writer starts again at the
// first line with none of the first's links. The box holds several lines
// in a block: the results come round often enough to fill several blocks,
// their cuts falling anywhere in them, and each line's link is found at
// every position of the line.
void DialogSearchTest::linksFollowTheirLines()
{
    auto* box = widget<QPlainTextEdit>(kResultBoxes[0]);
    struct Result {
        const char* path; // empty: a line of no file
        const char* message;
        int lines;
    };
    const Result results[] = {
        {"/a/one.vxp", "", 1},
        {"/a/two.vxp", "broken\nat byte 3\nend", 3},
        {"", "", 1},
        {"/a/b/three.vxp", "", 1},
        {"/a/b/four.vxp", "", 1},
        {"/a/b/five.vxp", "short\nend", 2},
        {"", "", 1},
        {"/a/six.vxp", "", 1},
    };
    constexpr int kLines = 11; // of one round of the results
    // How many lines each append takes, whatever the links' bounds; whether
    // the links come before the lines; whether the appends are one edit.
    struct Cut {
        const char* name;
        int rounds;
        std::vector<int> appendLines;
        bool linksFirst;
        bool oneEdit;
    };
    const int perBlock = ResultBoxWriter::kLinesPerBlock;
    const Cut cuts[] = {
        {"a line per append, links first", 1, std::vector<int>(kLines, 1), true, false},
        {"links after their lines", 1, {2, 3, 1, 5}, false, false},
        {"all at once in one edit", 1, {kLines}, true, true},
        {"uneven cuts in one edit", 1, {3, 1, 4, 3}, false, true},
        {"blocks filled by one append", 7, {7 * kLines}, true, false},
        {"blocks filled over appends",
         7,
         {perBlock - 1, 1, perBlock + 1, 2 * perBlock, 7 * kLines - 4 * perBlock - 1},
         false,
         true},
        {"a line per append over blocks", 4, std::vector<int>(4 * kLines, 1), false, false},
    };
    for (const Cut& cut : cuts) {
        box->setPlainText(u8("earlier search\n"));
        ResultBoxWriter writer(box);
        QStringList lines;
        QList<LinkedLines> links;
        std::vector<const Result*> lineOf;
        for (int round = 0; round < cut.rounds; ++round) {
            for (const Result& r : results) {
                const QString text =
                    r.path[0] ? QString::fromUtf8(r.path) + u8(": ") + u8(r.message) : u8("denied");
                QStringList own = text.split(QLatin1Char('\n'));
                QCOMPARE(own.size(), r.lines);
                lines += own;
                links.append(LinkedLines{ResultLink{u8(r.path), u8(r.message)}, r.lines});
                for (int i = 0; i < r.lines; ++i)
                    lineOf.push_back(r.path[0] ? &r : nullptr);
            }
        }
        {
            std::unique_ptr<ResultBoxWriter::Edit> edit;
            if (cut.oneEdit)
                edit = std::make_unique<ResultBoxWriter::Edit>(writer);
            if (cut.linksFirst)
                writer.expectLinks(links);
            int at = 0;
            for (const int n : cut.appendLines) {
                writer.append(lines.mid(at, n).join(QLatin1Char('\n')) + QLatin1Char('\n'));
                at += n;
            }
            QCOMPARE(at, static_cast<int>(lines.size()));
            if (!cut.linksFirst)
                writer.expectLinks(links);
        }
        writer.append(u8("closing line\n"));
        writer.appendLinked(u8("/a/near.vxp: 0.5\n"), ResultLink{u8("/a/near.vxp"), QString()});

        const QString text = box->toPlainText();
        QCOMPARE(text, lines.join(QLatin1Char('\n')) + u8("\nclosing line\n/a/near.vxp: 0.5\n"));
        const QTextDocument* document = box->document();
        // Lines share blocks: each append begins one, and none holds more than
        // its share (the two closing lines and the empty last block besides).
        QVERIFY2(document->blockCount() <=
                     static_cast<int>(cut.appendLines.size() + lineOf.size() / perBlock) + 3,
                 qPrintable(u8(cut.name) + u8(": blocks ") + QString::number(document->blockCount())));
        qsizetype start = 0;
        for (std::size_t i = 0; i < lineOf.size() + 2; ++i) {
            const qsizetype end = text.indexOf(QLatin1Char('\n'), start);
            const QByteArray why = QByteArray(cut.name) + ", line " + QByteArray::number(int(i));
            // Its first character, one inside it and its line break.
            for (const qsizetype offset : {start, (start + end) / 2, end}) {
                const ResultLink* link = resultLinkAt(document, static_cast<int>(offset));
                if (i == lineOf.size()) { // the closing line
                    QVERIFY2(!link, why.constData());
                } else if (i == lineOf.size() + 1) {
                    QVERIFY2(link && link->path == u8("/a/near.vxp"), why.constData());
                } else if (!lineOf[i]) {
                    QVERIFY2(!link, why.constData());
                } else {
                    QVERIFY2(link, why.constData());
                    QCOMPARE(link->path, u8(lineOf[i]->path));
                    QCOMPARE(link->message, u8(lineOf[i]->message));
                }
            }
            start = end + 1;
        }
        QCOMPARE(start, text.size());
        QVERIFY2(!resultLinkAt(document, static_cast<int>(text.size())), cut.name); // below the last line
    }
}

// The box shows lines that share a block as it shows a block per line:
// the same text, scroll range and pixels wherever it is scrolled to, at a
// block's first line or inside a block. Scrolled to a line inside a block,
// the box places its text by the line's height before it is rounded up
// (13.97 px against 14 for its font here), which may put the picture one
// pixel row off, as it does for a long path that wraps in a box today.
void DialogSearchTest::sharedBlocksShowAsOneLinePerBlock()
{
    QString text;
    for (int i = 0; i < 300; ++i)
        text +=
            u8("/архив/серия-%1/объектив-%2.vxp%3\n").arg(i / 20).arg(i).arg(i % 7 ? u8("") : u8(": ошибка"));
    QWidget window;
    auto* layout = new QHBoxLayout(&window);
    QPlainTextEdit* boxes[2] = {new QPlainTextEdit, new QPlainTextEdit};
    for (QPlainTextEdit* box : boxes) {
        makeResultBox(box, {});
        box->setFocusPolicy(Qt::NoFocus);
        box->setFixedSize(500, 300);
        layout->addWidget(box);
    }
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    boxes[1]->setPlainText(text);
    ResultBoxWriter writer(boxes[0]);
    for (qsizetype at = 0; at < text.size();) { // appends of 1 to 60 lines
        qsizetype end = at;
        for (int n = 0; n < 1 + (at / 7) % 60 && end < text.size(); ++n)
            end = text.indexOf(QLatin1Char('\n'), end) + 1;
        writer.append(QStringView(text).sliced(at, end - at));
        at = end;
    }
    QCoreApplication::processEvents();
    QCOMPARE(boxes[0]->toPlainText(), boxes[1]->toPlainText());
    QVERIFY(boxes[0]->document()->blockCount() < 100);
    // Also once the box is wider and has laid its text out again.
    for (const int width : {500, 560}) {
        for (QPlainTextEdit* box : boxes)
            box->setFixedSize(width, 300);
        QCoreApplication::processEvents();
        const int last = boxes[1]->verticalScrollBar()->maximum();
        QVERIFY(last > 250);
        for (const int value : {0, 1, 37, 150, last - 5, last}) {
            for (QPlainTextEdit* box : boxes)
                box->verticalScrollBar()->setValue(value);
            QCoreApplication::processEvents();
            const QByteArray why =
                "width " + QByteArray::number(width) + ", scrolled to " + QByteArray::number(value);
            QVERIFY2(boxes[0]->verticalScrollBar()->maximum() == last, why.constData());
            QVERIFY2(boxes[0]->verticalScrollBar()->value() == value, why.constData());
            QVERIFY2(sameOrOneRowOff(boxes[0]->viewport()->grab().toImage(),
                                     boxes[1]->viewport()->grab().toImage()),
                     why.constData());
        }
    }
    // Copied whole, the box gives its lines as a box of one block per line.
    QStringList copied;
    for (QPlainTextEdit* box : boxes) {
        box->selectAll();
        box->copy();
        copied += QGuiApplication::clipboard()->text();
    }
    QCOMPARE(copied.at(0), copied.at(1));
    QCOMPARE(copied.at(0), text);

    // A triple-click selects the line it is on, with its line break.
    for (QPlainTextEdit* box : boxes)
        box->verticalScrollBar()->setValue(37);
    QCoreApplication::processEvents();
    for (const int row : {0, 6, 15}) {
        int selected[2][2];
        for (int k = 0; k < 2; ++k) {
            QTextCursor place(boxes[k]->document());
            place.setPosition(static_cast<int>(text.indexOf(u8("объектив-%1.vxp").arg(37 + row))));
            const QPoint at = boxes[k]->cursorRect(place).center();
            QTest::mouseDClick(boxes[k]->viewport(), Qt::LeftButton, Qt::NoModifier, at);
            QTest::mouseClick(boxes[k]->viewport(), Qt::LeftButton, Qt::NoModifier, at);
            QCoreApplication::processEvents();
            selected[k][0] = boxes[k]->textCursor().selectionStart();
            selected[k][1] = boxes[k]->textCursor().selectionEnd();
        }
        const QByteArray why = "line " + QByteArray::number(37 + row);
        QVERIFY2(selected[0][0] == selected[1][0] && selected[0][1] == selected[1][1], why.constData());
        QVERIFY2(text.mid(selected[0][0], selected[0][1] - selected[0][0]).count(QLatin1Char('\n')) == 1 &&
                     text.at(selected[0][1] - 1) == QLatin1Char('\n'),
                 why.constData());
    }
}

// A photographic search that nothing matches lists the five designs that
// come nearest, nearest first, each as the command line's --closest writes
// it; designs a condition excludes are not among them.
void DialogSearchTest::nearestDesignsWhenNothingMatches()
{
    static const std::vector<vxpexamples::ExampleFile> examples = vxpexamples::exampleFiles();
    vxpfixture::VxpProject cooke;
    for (const auto& e : examples)
        if (e.path == "lenses/cooke-triplet-f50.vxp")
            cooke = e.project;
    // The triplet's f' of about 50 mm with stops of other sizes: F-numbers
    // from about 3.4 to 6, each outside 2.5 to 3.2 by more than the last.
    ScratchTree tree;
    QVERIFY(tree.valid());
    const std::pair<const char*, double> stops[] = {{"k5.vxp", 5.0},   {"k3.4.vxp", 3.4}, {"s/k6.vxp", 6.0},
                                                    {"s/k4.vxp", 4.0}, {"k3.6.vxp", 3.6}, {"k4.5.vxp", 4.5}};
    for (const auto& [name, k] : stops) {
        vxpfixture::VxpProject p = cooke;
        p.apertureValue = 50.0 / (2.0 * k);
        const std::vector<unsigned char> b = vxpfixture::writeVxp(p);
        tree.addFile(name, std::string(b.begin(), b.end()));
    }
    tree.addFile("scope.vxp", bytesOf(Kind::Telescope));

    widget<QGroupBox>("m_QFrame_Photo_F_Number")->setChecked(true);
    widget<QLineEdit>("m_QEdit_Min_Photo_F_Number")->setText(u8("2.5"));
    widget<QLineEdit>("m_QEdit_Max_Photo_F_Number")->setText(u8("3.2"));
    search(2, tree.root());

    const QStringList lines = state(2).text.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    QCOMPARE(lines.size(), 7);
    QCOMPARE(lines.at(0) + u8("\n"), u8(kNothingFound));
    QCOMPARE(lines.at(1), u8(kNearestHeading));
    const char* const nearestFirst[] = {"k3.4.vxp", "k3.6.vxp", "s/k4.vxp", "k4.5.vxp", "k5.vxp"};
    const double intended[] = {3.4, 3.6, 4.0, 4.5, 5.0};
    for (int i = 0; i < 5; ++i) {
        const QString& line = lines.at(2 + i);
        const QByteArray why = "line " + QByteArray::number(i) + ": " + line.toUtf8();
        const QString prefix = tree.path(nearestFirst[i]) + u8(": ");
        QVERIFY2(line.startsWith(prefix), why.constData());
        // "DISTANCE: f-number K outside 2.5:3.2", the distance (K - 3.2) / 0.7.
        const QStringList parts = line.mid(prefix.size()).split(u8(": "));
        QCOMPARE(parts.size(), 2);
        const QStringList words = parts.at(1).split(QLatin1Char(' '));
        QVERIFY2(words.size() == 4 && words.at(0) == u8("f-number") && words.at(3) == u8("2.5:3.2"),
                 why.constData());
        const double k = words.at(1).toDouble();
        QVERIFY2(std::abs(k - intended[i]) < 0.01, why.constData());
        QVERIFY2(std::abs(parts.at(0).toDouble() - (k - 3.2) / 0.7) < 5e-4 * (k - 3.2) / 0.7,
                 why.constData());
    }
    // The designs' lines stand for their files, as found lines do; the two
    // lines above them for none.
    const QTextDocument* document = widget<QPlainTextEdit>(kResultBoxes[2])->document();
    const QString text = widget<QPlainTextEdit>(kResultBoxes[2])->toPlainText();
    std::vector<int> lineStarts{0};
    for (qsizetype at = text.indexOf(QLatin1Char('\n')); at >= 0;
         at = text.indexOf(QLatin1Char('\n'), at + 1))
        lineStarts.push_back(static_cast<int>(at + 1));
    QVERIFY(resultLinkAt(document, lineStarts[0]) == nullptr);
    QVERIFY(resultLinkAt(document, lineStarts[1]) == nullptr);
    for (int i = 0; i < 5; ++i) {
        const ResultLink* link = resultLinkAt(document, lineStarts[2 + i]);
        QVERIFY2(link && QDir::cleanPath(link->path) == tree.path(nearestFirst[i]) && link->message.isEmpty(),
                 nearestFirst[i]);
    }
    QCOMPARE(widget<QLabel>(kResultCaptions[2])->text(), u8("Найденные файлы: 0 из 7, не прочитано 0"));
}

// Supplies main() with the application object that widgets need. The moc output is included after
// it because the class with Q_OBJECT is defined in this source file and not in a header.
QTEST_MAIN(DialogSearchTest)
#include "dialog_search_test.moc"
