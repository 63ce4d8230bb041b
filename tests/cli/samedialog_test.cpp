// The command line and the dialog give the same result text: the same
// criteria typed into the dialog's tab and given as options, searched on
// the same folder.

#include "tests/cli/runprogram.h"
#include "tests/cli/samplefolder.h"

#include "dqosconverter.h"
#include "tests/support/acceptfolderdialog.h"
#include "tests/support/dialogtabs.h"
#include "tests/support/waitforsearch.h"

#include <QApplication>
#include <QComboBox>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>
#include <QFileDialog>
#include <QGroupBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QCheckBox>
#include <QTabWidget>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

namespace clitest {
namespace {

using dialogtabs::kResultBoxes;
using dialogtabs::kSearchButtons;

// One widget setting: a group box checked, a line edit's text, a radio
// button or check box checked, or a combo box index.
struct Input {
    const char* widget;
    const char* text; // line edits; nullptr for the other widgets
    int index = -1;   // combo boxes
};

struct Case {
    const char* name;
    int tab;
    std::vector<const char*> args; // "@" is the folder
    std::vector<Input> inputs;
};

Input on(const char* widget)
{
    return Input{widget, nullptr, -1};
}
Input text(const char* widget, const char* value)
{
    return Input{widget, value, -1};
}
Input choose(const char* combo, int index)
{
    return Input{combo, nullptr, index};
}

// Each case but the first of a tab leaves out some files that the tab's
// search without criteria lists, so that every criterion given counts.
const Case kCases[] = {
    {"advanced, no criteria", 0, {"advanced", "@"}, {}},
    {"advanced: far object, focal length",
     0,
     {"advanced", "--object", "far", "--focal-length", "40:", "@"},
     {on("m_QFrame_Object"), on("m_QButton_Type_Object_Distan"), on("m_QFrame_Back_Focus"),
      text("m_QEdit_Min_Back_Focus", "40")}},
    {"advanced: object size, front segment",
     0,
     {"advanced", "--object-size", ":1", "--front-segment", "-120:-90", "@"},
     {on("m_QFrame_Size_Object"), text("m_QEdit_Max_Size_Object", "1"), on("m_QFrame_Front_Segment_Object"),
      text("m_QEdit_Min_Front_Segment_Object", "-120"), text("m_QEdit_Max_Front_Segment_Object", "-90")}},
    {"advanced: far image, image size",
     0,
     {"advanced", "--image", "far", "--image-size", "2:3", "@"},
     {on("m_QFrame_Image"), on("m_QButton_Type_Image_Distant"), on("m_QFrame_Size_Image"),
      text("m_QEdit_Min_Size_Image", "2"), text("m_QEdit_Max_Size_Image", "3")}},
    {"advanced: back segment",
     0,
     {"advanced", "--back-segment", "gauss:0:2000", "@"},
     {on("m_QFrame_Rear_Segment_Image"), choose("comboBox_4", 1),
      text("m_QEdit_Min_Size__Rear_Segment_Image", "0"),
      text("m_QEdit_Max_Size__Rear_Segment_Image", "2000")}},
    {"advanced: stop diameter before the system",
     0,
     {"advanced", "--aperture", "diameter:5:30", "--stop-position", "before", "@"},
     {on("m_QFrame_Aperture"), choose("comboBox_3", 0), text("m_QEdit_Min_Aperture", "5"),
      text("m_QEdit_Max_Aperture", "30"), on("m_QFrame_Position_Aperture"),
      on("m_QButton_Position_Aperture_Before")}},
    {"advanced: front aperture",
     0,
     {"advanced", "--aperture", "front:0:100", "@"},
     {on("m_QFrame_Aperture"), choose("comboBox_3", 2), text("m_QEdit_Min_Aperture", "0"),
      text("m_QEdit_Max_Aperture", "100")}},
    {"advanced: not telecentric",
     0,
     {"advanced", "--telecentric", "no", "@"},
     {on("m_QFrame_Path_of_Rays"), on("m_QButton_Path_of_Rays_No")}},
    {"advanced: conic aspheres allowed",
     0,
     {"advanced", "--aspheres", "conic", "@"},
     {on("m_QFrame_Aspheres"), on("m_QCheckBox_Aspheres")}},
    {"advanced: length to the image",
     0,
     {"advanced", "--length", "image:0:60", "@"},
     {on("m_QFrame_Lenght"), on("radioButton_7"), text("m_QEdit_Min_Lenght", "0"),
      text("m_QEdit_Max_Lenght", "60")}},
    {"advanced: one lens",
     0,
     {"advanced", "--lenses", "1:1", "@"},
     {on("m_QFrame_Lenses"), text("m_QEdit_Min_Lenses", "1"), text("m_QEdit_Max_Lenses", "1")}},
    {"advanced: no mirrors",
     0,
     {"advanced", "--mirrors", "no", "@"},
     {on("m_QFrame_Mirrors"), on("m_QButton_Mirrors_No")}},
    {"advanced: wavelengths",
     0,
     {"advanced", "--wavelengths", "0.5:0.6", "@"},
     {on("m_QFrame_Wave"), text("m_QEdit_Min_Wave", "0.5"), text("m_QEdit_Max_Wave", "0.6")}},
    {"advanced: magnification",
     0,
     {"advanced", "--magnification", ":10", "@"},
     {on("m_QFrame_Magnification"), text("m_QEdit_Max_Magnification", "10")}},
    {"telescope, no criteria", 1, {"telescope", "@"}, {}},
    {"telescope: inverting",
     1,
     {"telescope", "--magnification", "-15:-2", "@"},
     {on("m_QFrame_Telescop_Visible_Magnification"), text("m_QEdit_Min_Size_Visible_Magnification", "-15"),
      text("m_QEdit_Max_Size_Visible_Magnification", "-2")}},
    {"telescope: pupil",
     1,
     {"telescope", "--pupil", "60:", "@"},
     {on("m_QFrame_Telescop_Diam_Input_Pupil"), text("m_QEdit_Min_Size_Telescop_Diam_Input_Pupil", "60")}},
    {"telescope: lens type, field",
     1,
     {"telescope", "--type", "lens", "--field", ":5", "@"},
     {on("m_QFrame_Telescop_Mirrors"), on("m_QButton_Type_Lens"), on("m_QFrame_Telescop_Sight"),
      text("m_QEdit_Max_Size_Telescop_Sight", "5")}},
    {"photo, no criteria", 2, {"photo", "@"}, {}},
    {"photo: focal length",
     2,
     {"photo", "--focal-length", "60:", "@"},
     {on("m_QFrame_Photo_Back_Focus"), text("m_QEdit_Min_Front_Photo_Back_Focus", "60")}},
    {"photo: f-number",
     2,
     {"photo", "--f-number", "1.5:6", "@"},
     {on("m_QFrame_Photo_F_Number"), text("m_QEdit_Min_Photo_F_Number", "1.5"),
      text("m_QEdit_Max_Photo_F_Number", "6")}},
    {"photo: f-number typed with decimal commas",
     2,
     {"photo", "--f-number", "1.5:6", "@"},
     {on("m_QFrame_Photo_F_Number"), text("m_QEdit_Min_Photo_F_Number", "1,5"),
      text("m_QEdit_Max_Photo_F_Number", " 6,0 ")}},
    {"photo: field",
     2,
     {"photo", "--field", ":30", "@"},
     {on("m_QFrame_Photo_Sight"), text("m_QEdit_Max_Size_Photo_Sight", "30")}},
    {"micro, no criteria", 3, {"micro", "@"}, {}},
    {"micro: magnification",
     3,
     {"micro", "--magnification=-15:-5", "@"},
     {on("m_QFrame_Micr_Line_Magnification"), text("m_QEdit_Min_Micr_Line_Magnification", "-15"),
      text("m_QEdit_Max_Micr_Line_Magnification", "-5")}},
    {"micro: field",
     3,
     {"micro", "--field", "3:", "@"},
     {on("m_QFrame_Micr_Sight"), text("m_QEdit_Min_Micr_Sight", "3")}},
    {"micro: aperture",
     3,
     {"micro", "--aperture", "0.2:", "@"},
     {on("m_QFrame_Micr_Aperture_Before"), text("m_QEdit_Min_Micr_Aperture_Before", "0.2")}},
};

template <class T>
T* widget(QWidget& dialog, const char* name)
{
    const auto all = dialog.findChildren<T*>(QString::fromUtf8(name));
    return all.size() == 1 ? all.front() : nullptr;
}

// Answers the folder dialog that the search button opens with `folder`.
void answerFolderDialog(const QString& folder)
{
    QTimer::singleShot(20, [folder] {
        auto* chooser = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (!chooser) {
            answerFolderDialog(folder); // not shown yet
            return;
        }
        acceptFolderDialog(chooser, folder);
    });
}

class SameAsDialog : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        static int argc = 1;
        static char name[] = "test_cli_samedialog";
        static char* argv[] = {name, nullptr};
        app = new QApplication(argc, argv);
        folder = new SampleFolder;
    }
    static void TearDownTestSuite()
    {
        delete folder;
        delete app;
    }

    static QApplication* app;
    static SampleFolder* folder;
};

QApplication* SameAsDialog::app = nullptr;
SampleFolder* SameAsDialog::folder = nullptr;

// Sets the case's inputs on its tab, searches `root` and gives the tab's
// result box text; empty, with a failure, if the search did not end.
QString dialogText(const Case& c, const QString& root)
{
    DQOSConverter dialog;
    dialog.show();
    auto* tabs = widget<QTabWidget>(dialog, "tabWidget");
    EXPECT_NE(tabs, nullptr) << c.name;
    if (!tabs)
        return {};
    tabs->setCurrentIndex(c.tab);
    for (const Input& in : c.inputs) {
        if (in.text) {
            auto* edit = widget<QLineEdit>(dialog, in.widget);
            EXPECT_NE(edit, nullptr) << c.name << ": " << in.widget;
            if (edit)
                edit->setText(QString::fromUtf8(in.text));
        } else if (in.index >= 0) {
            auto* combo = widget<QComboBox>(dialog, in.widget);
            EXPECT_NE(combo, nullptr) << c.name << ": " << in.widget;
            if (combo)
                combo->setCurrentIndex(in.index);
        } else if (auto* group = widget<QGroupBox>(dialog, in.widget)) {
            group->setChecked(true);
        } else {
            auto* button = widget<QAbstractButton>(dialog, in.widget);
            EXPECT_NE(button, nullptr) << c.name << ": " << in.widget;
            if (button)
                button->setChecked(true);
        }
    }
    answerFolderDialog(root);
    auto* search = widget<QPushButton>(dialog, kSearchButtons[c.tab]);
    EXPECT_NE(search, nullptr) << c.name;
    if (!search)
        return {};
    search->click(); // starts the search
    const bool ended = waitForSearch(&dialog);
    EXPECT_TRUE(ended) << c.name << ": the search did not end";
    return ended ? widget<QPlainTextEdit>(dialog, kResultBoxes[c.tab])->toPlainText() : QString();
}

// The command line with the case's options in the dialog's format, on
// `root`.
ProgramRun commandRun(const Case& c, const QString& root)
{
    QStringList args;
    for (const char* a : c.args)
        args.append(QString::fromUtf8(a).replace(QLatin1Char('@'), root));
    args.insert(1, QStringLiteral("--format=dialog"));
    return runProgram(args);
}

TEST_F(SameAsDialog, SameCriteriaGiveTheSameText)
{
    ASSERT_TRUE(folder->valid());
    QString unfiltered[4]; // each tab's text without criteria
    for (const Case& c : kCases) {
        const QString dialogText = clitest::dialogText(c, folder->root());
        // The command line writes the dialog's text in the format named for it.
        const ProgramRun run = commandRun(c, folder->root());
        EXPECT_EQ(QString::fromUtf8(run.out), dialogText) << c.name;
        EXPECT_EQ(QString::fromUtf8(run.err), QString()) << c.name;
        // Both name the sample folder's two unreadable files.
        EXPECT_EQ(dialogText.count(QStringLiteral(".vxp: Ошибка при чтении файла: ")), 2) << c.name;
        if (c.inputs.empty()) {
            unfiltered[c.tab] = dialogText;
            EXPECT_TRUE(dialogText.contains(QLatin1String(".vxp"))) << c.name << ": nothing matched";
        } else {
            EXPECT_NE(dialogText, unfiltered[c.tab]) << c.name << ": the criteria leave out nothing";
        }
    }
}

// A search that matches nothing, or finds no project file, closes its text
// with the same lines in both: what it did not find and the designs that
// came nearest.
TEST_F(SameAsDialog, SearchThatFindsNothingClosesTheSame)
{
    ASSERT_TRUE(folder->valid());
    // Only a damaged file: it is searched and named, but nothing can be ranked.
    QTemporaryDir damagedOnly;
    ASSERT_TRUE(damagedOnly.isValid());
    ASSERT_TRUE(
        QFile::copy(folder->path(QStringLiteral("damaged")), damagedOnly.path() + QStringLiteral("/d.vxp")));
    // Folders and other files, but no project file.
    QTemporaryDir empty;
    ASSERT_TRUE(empty.isValid());
    ASSERT_TRUE(QDir(empty.path()).mkpath(QStringLiteral("a/b")));
    QFile other(empty.path() + QStringLiteral("/a/notes.txt"));
    ASSERT_TRUE(other.open(QIODevice::WriteOnly));
    other.write("not a project\n");
    other.close();

    const QString nothingFound = QString::fromUtf8("Подходящих файлов не найдено\n");
    const QString nearestHeading = QString::fromUtf8("Ближайшие по параметрам:\n");
    const QString noProjects =
        QString::fromUtf8("В выбранной папке и её подпапках нет файлов проекта (*.vxp)\n");
    struct Closing {
        Case search;
        QString root;
        QString ending;   // the text ends with it, nearest lines aside
        int nearestLines; // lines of the nearest designs after the heading
    };
    const Closing closings[] = {
        {{"advanced: no focal length that long",
          0,
          {"advanced", "--focal-length", "1000:2000", "@"},
          {on("m_QFrame_Back_Focus"), text("m_QEdit_Min_Back_Focus", "1000"),
           text("m_QEdit_Max_Back_Focus", "2000")}},
         folder->root(),
         nothingFound + nearestHeading,
         5},
        {{"micro: no magnification that high",
          3,
          {"micro", "--magnification=-500:-400", "@"},
          {on("m_QFrame_Micr_Line_Magnification"), text("m_QEdit_Min_Micr_Line_Magnification", "-500"),
           text("m_QEdit_Max_Micr_Line_Magnification", "-400")}},
         folder->root(),
         nothingFound + nearestHeading,
         -1},
        {{"advanced: only a damaged file", 0, {"advanced", "@"}, {}}, damagedOnly.path(), nothingFound, 0},
        {{"photo: no project file", 2, {"photo", "@"}, {}}, empty.path(), noProjects, 0},
    };
    for (const Closing& c : closings) {
        const QString dialogText = clitest::dialogText(c.search, c.root);
        const ProgramRun run = commandRun(c.search, c.root);
        EXPECT_EQ(QString::fromUtf8(run.out), dialogText) << c.search.name;
        EXPECT_EQ(QString::fromUtf8(run.err), QString()) << c.search.name;
        EXPECT_EQ(run.exitCode, 1) << c.search.name << ": nothing matched";
        const qsizetype at = dialogText.lastIndexOf(c.ending);
        ASSERT_GE(at, 0) << c.search.name << ": " << dialogText.toStdString();
        const QString after = dialogText.mid(at + c.ending.size());
        const qsizetype lines = after.count(QLatin1Char('\n'));
        if (c.nearestLines >= 0) {
            EXPECT_EQ(lines, c.nearestLines) << c.search.name << ": " << dialogText.toStdString();
        } else {
            EXPECT_GE(lines, 1) << c.search.name << ": " << dialogText.toStdString();
        }
        // Each nearest line names a sample file and how far it came.
        for (const QString& line : after.split(QLatin1Char('\n'), Qt::SkipEmptyParts))
            EXPECT_TRUE(line.startsWith(c.root + QLatin1Char('/')) && line.contains(QLatin1String(".vxp: ")))
                << c.search.name << ": " << line.toStdString();
    }
}

// Copies of the sample files in `folders` folders below `into`.
void copySamples(const QString& from, const QString& into, int folders)
{
    QDirIterator samples(from, {QStringLiteral("*.vxp")}, QDir::Files, QDirIterator::Subdirectories);
    QStringList files;
    while (samples.hasNext())
        files << samples.next();
    ASSERT_FALSE(files.isEmpty());
    for (int k = 0; k < folders; ++k) {
        const QString folder = into + QStringLiteral("/copy%1").arg(k);
        ASSERT_TRUE(QDir().mkpath(folder));
        for (int i = 0; i < files.size(); ++i)
            ASSERT_TRUE(QFile::copy(files[i], folder + QStringLiteral("/f%1.vxp").arg(i)));
    }
}

// Over thousands of files the dialog's workers make the lines a batch of
// files at a time, and the run's thread puts the batches together: the
// text is still the command line's, and the nearest designs, each sample's
// copies at the same distance, are the first copies in the list, as there.
TEST_F(SameAsDialog, ManyFilesGiveTheSameText)
{
    ASSERT_TRUE(folder->valid());
    QTemporaryDir copies;
    ASSERT_TRUE(copies.isValid());
    copySamples(folder->root(), copies.path(), 300);
    if (HasFatalFailure())
        return;
    const Case cases[] = {
        {"advanced, no criteria", 0, {"advanced", "@"}, {}},
        {"advanced: no focal length that long",
         0,
         {"advanced", "--focal-length", "1000:2000", "@"},
         {on("m_QFrame_Back_Focus"), text("m_QEdit_Min_Back_Focus", "1000"),
          text("m_QEdit_Max_Back_Focus", "2000")}},
    };
    for (const Case& c : cases) {
        const QString dialogText = clitest::dialogText(c, copies.path());
        const ProgramRun run = commandRun(c, copies.path());
        EXPECT_EQ(QString::fromUtf8(run.out), dialogText) << c.name;
        // Both name every copy of the two unreadable files.
        EXPECT_EQ(dialogText.count(QStringLiteral(".vxp: Ошибка при чтении файла: ")), 600) << c.name;
        const QString nearestHeading = QString::fromUtf8("Ближайшие по параметрам:\n");
        if (c.inputs.empty()) {
            EXPECT_FALSE(dialogText.contains(nearestHeading)) << c.name;
        } else {
            const qsizetype at = dialogText.lastIndexOf(nearestHeading);
            ASSERT_GE(at, 0) << c.name;
            EXPECT_EQ(dialogText.mid(at + nearestHeading.size()).count(QLatin1Char('\n')), 5) << c.name;
        }
    }
}

// A search stopped at once shows what the command line shows up to where it
// stopped, whole lines, and then says that it stopped. The sample files are
// copied into four hundred folders, so that no search ends between the two
// clicks: the search starts while the folder dialog closes, before the
// first click returns.
TEST_F(SameAsDialog, StoppedSearchShowsTheStartOfTheSameText)
{
    ASSERT_TRUE(folder->valid());
    QTemporaryDir copies;
    ASSERT_TRUE(copies.isValid());
    copySamples(folder->root(), copies.path(), 400);
    if (HasFatalFailure())
        return;
    // In the dialog's format, so that the unreadable files' lines are among
    // the rest as in the box.
    const ProgramRun run =
        runProgram({QStringLiteral("advanced"), QStringLiteral("--format=dialog"), copies.path()});
    const QString full = QString::fromUtf8(run.out);
    ASSERT_TRUE(full.contains(QLatin1String(".vxp")));

    DQOSConverter dialog;
    dialog.show();
    answerFolderDialog(copies.path());
    auto* search = widget<QPushButton>(dialog, kSearchButtons[0]);
    ASSERT_NE(search, nullptr);
    search->click(); // starts the search
    search->click(); // the same button now stops it
    ASSERT_TRUE(waitForSearch(&dialog));
    const QString text = widget<QPlainTextEdit>(dialog, kResultBoxes[0])->toPlainText();
    const QString stopped = QString::fromUtf8("Поиск остановлен\n");
    ASSERT_TRUE(text.endsWith(stopped)) << text.toStdString();
    const QString before = text.chopped(stopped.size());
    EXPECT_TRUE(full.startsWith(before)) << before.toStdString();
    EXPECT_TRUE(before.isEmpty() || before.endsWith(QLatin1Char('\n')));
}

} // namespace
} // namespace clitest
