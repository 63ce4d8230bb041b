// app.design: the lines of a result box that stand for a file open its
// design window (double-click, Enter, "Показать"), copy its path and show
// its folder; an error line does the same for its file, and a name that is
// not UTF-8 is shown as Windows-1251 and still opened by its bytes.
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFileDialog>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QSvgRenderer>
#include <QSvgWidget>
#include <QTabWidget>
#include <QTest>
#include <QTextCursor>
#include <QTimer>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "designwindow.h"
#include "dialogtesthelpers.h"
#include "dqosconverter.h"
#include "run/description.h"
#include "run/localpath.h"
#include "tests/run/projectfiles.h"
#include "tests/run/scratchtree.h"
#include "tests/support/clickandanswer.h"
#include "tests/support/waitforsearch.h"

using dialogtest::find;
using run::testing::ScratchTree;
using vxptest::u8;

namespace {

// "Проект/Линза.vxp" in Windows-1251: a folder and a file whose names are
// not UTF-8.
const std::string kCp1251Folder = "\xCF\xF0\xEE\xE5\xEA\xF2";
const std::string kCp1251File = "\xCB\xE8\xED\xE7\xE0.vxp";

// Where the last line of the box that `wanted` takes begins, as a position
// of its document (an index of its text: the box may hold several lines in
// a block), or -1.
int linePosition(const QPlainTextEdit* box, const std::function<bool(QStringView)>& wanted)
{
    const QString text = box->toPlainText();
    int found = -1;
    for (qsizetype at = 0; at <= text.size();) {
        qsizetype end = text.indexOf(QLatin1Char('\n'), at);
        end = end < 0 ? text.size() : end;
        if (wanted(QStringView(text).sliced(at, end - at)))
            found = static_cast<int>(at);
        at = end + 1;
    }
    return found;
}

int linePosition(const QPlainTextEdit* box, const QString& line)
{
    return linePosition(box, [&](QStringView l) { return l == line; });
}

// A point of the viewport inside the line that begins at `position`.
QPoint pointOf(QPlainTextEdit* box, int position)
{
    QTextCursor c(box->document());
    c.setPosition(position + 2);
    return box->cursorRect(c).center();
}

// The texts of the menu the box opens at `at`, after running `act` on it.
QStringList menuAt(QPlainTextEdit* box, QPoint at, const QString& trigger = QString())
{
    QStringList seen;
    QTimer::singleShot(50, [&] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!menu)
            return;
        QAction* chosen = nullptr;
        for (QAction* a : menu->actions()) {
            if (a->isSeparator())
                continue;
            seen << a->text();
            if (a->text() == trigger)
                chosen = a;
        }
        menu->close();
        if (chosen)
            chosen->trigger();
    });
    emit box->customContextMenuRequested(at);
    return seen;
}

} // namespace

class DialogDesignTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<ScratchTree> m_tree;
    std::unique_ptr<DQOSConverter> m_dialog;
    QList<QUrl> m_opened; // what the dialog asked the desktop to open
    QPlainTextEdit* m_box = nullptr;

    QString path(const std::string& relative) const { return QDir::cleanPath(m_tree->path(relative)); }

    DesignWindow* onlyWindow()
    {
        const auto windows = m_dialog->findChildren<DesignWindow*>();
        return windows.size() == 1 ? windows.front() : nullptr;
    }

    void closeWindows()
    {
        for (DesignWindow* w : m_dialog->findChildren<DesignWindow*>())
            delete w;
    }

    // A found line's window: its file, its picture and describe's text.
    void checkFoundWindow(const char* how, const QString& file)
    {
        DesignWindow* window = onlyWindow();
        QVERIFY2(window, how);
        QCOMPARE(window->link().path, file);
        QVERIFY2(window->link().message.isEmpty(), how);
        auto* picture = find<QSvgWidget>(window, "designPicture");
        QVERIFY2(picture && picture->renderer()->isValid(), how);
        QVERIFY2(!find<QLabel>(window, "designProblem"), how);
        auto* text = find<QPlainTextEdit>(window, "designDescription");
        QVERIFY2(text, how);
        QCOMPARE(text->toPlainText(), run::describeText(run::describeFile(file)));
    }

private slots:
    void initTestCase()
    {
        m_tree = std::make_unique<ScratchTree>();
        QVERIFY(m_tree->valid());
        run::testing::addProject(*m_tree, "a/singlet.vxp", run::testing::singlet("singlet f'100", 100.0));
        m_tree->addFile("a/damaged.vxp", run::testing::kDamagedBytes);
        run::testing::addProject(*m_tree, kCp1251Folder + "/" + kCp1251File,
                                 run::testing::singlet("cp1251", 60.0));
        run::testing::addProject(*m_tree, "b/decentred.vxp", run::testing::decentredSinglet("decentred"));

        m_dialog = std::make_unique<DQOSConverter>();
        m_dialog->setUrlOpener([this](const QUrl& url) { m_opened.append(url); });
        m_dialog->show();
        // Tab 0 with every group off: every file that loads and is coaxial.
        clickAndAnswer(find<QPushButton>(m_dialog.get(), "m_PB_ChooseFolder"), m_tree->root());
        QVERIFY(waitForSearch(m_dialog.get()));
        m_box = find<QPlainTextEdit>(m_dialog.get(), "m_TE_Files");
        QVERIFY(m_box);
    }

    void cleanup()
    {
        closeWindows();
        m_opened.clear();
    }

    void cleanupTestCase()
    {
        m_dialog.reset();
        // QTemporaryDir cannot remove what it cannot name.
        std::filesystem::remove_all(m_tree->rootPath() / kCp1251Folder);
    }

    void doubleClickOnAFoundLineOpensItsDesign()
    {
        const QString file = path("a/singlet.vxp");
        const int line = linePosition(m_box, file);
        QVERIFY2(line >= 0, qPrintable(m_box->toPlainText()));
        QTest::mouseDClick(m_box->viewport(), Qt::LeftButton, Qt::NoModifier, pointOf(m_box, line));
        checkFoundWindow("double-click", file);
        if (QTest::currentTestFailed())
            return;
        // The description is the file's own: f' of this singlet, by the
        // thick-lens formula.
        const QString text = find<QPlainTextEdit>(onlyWindow(), "designDescription")->toPlainText();
        const QString focal = QString::number(run::testing::singletFocalLength(100.0), 'g', 10);
        QVERIFY2(text.contains(
                     QRegularExpression(u8("\n  f' +") + QRegularExpression::escape(focal) + u8(" mm\n"))),
                 qPrintable(text));
    }

    void enterOnALineOpensItsDesign()
    {
        const QString file = path("a/singlet.vxp");
        m_box->setFocus();
        const int line = linePosition(m_box, file);
        QVERIFY2(line >= 0, qPrintable(m_box->toPlainText()));
        QTextCursor cursor(m_box->document());
        cursor.setPosition(line);
        m_box->setTextCursor(cursor);
        // Had Enter gone on to the dialog's default button, a folder dialog
        // would ask for a folder to search.
        bool asked = false;
        QTimer::singleShot(200, [&] {
            if (auto* chooser = qobject_cast<QFileDialog*>(QApplication::activeModalWidget())) {
                asked = true;
                chooser->reject();
            }
        });
        QTest::keyClick(m_box, Qt::Key_Return);
        checkFoundWindow("Enter", file);
        if (QTest::currentTestFailed())
            return;
        QTest::qWait(300);
        QVERIFY(!asked);
    }

    void theMenuOfAFoundLine()
    {
        const QString file = path("a/singlet.vxp");
        const QPoint at = pointOf(m_box, linePosition(m_box, file));
        const QStringList expected{u8("Показать"), u8("Копировать путь"), u8("Показать в папке"),
                                   u8("Копировать"), u8("Выделить всё")};
        QCOMPARE(menuAt(m_box, at, u8("Копировать путь")), expected);
        QCOMPARE(QGuiApplication::clipboard()->text(), file);
        QCOMPARE(menuAt(m_box, at, u8("Показать в папке")), expected);
        QCOMPARE(m_opened, QList<QUrl>{QUrl::fromLocalFile(path("a"))});
        QVERIFY(!onlyWindow());
        menuAt(m_box, at, u8("Показать"));
        checkFoundWindow("Показать", file);
        if (QTest::currentTestFailed())
            return;
    }

    void theWindowsButtons()
    {
        const QString file = path("a/singlet.vxp");
        QTest::mouseDClick(m_box->viewport(), Qt::LeftButton, Qt::NoModifier,
                           pointOf(m_box, linePosition(m_box, file)));
        DesignWindow* window = onlyWindow();
        QVERIFY(window);
        QGuiApplication::clipboard()->clear();
        QTest::mouseClick(find<QPushButton>(window, "designCopyPath"), Qt::LeftButton);
        QCOMPARE(QGuiApplication::clipboard()->text(), file);
        QTest::mouseClick(find<QPushButton>(window, "designShowInFolder"), Qt::LeftButton);
        QCOMPARE(m_opened, QList<QUrl>{QUrl::fromLocalFile(path("a"))});
        QCOMPARE(find<QPushButton>(window, "designShowInFolder")->text(), u8("Показать в папке"));
        QCOMPARE(find<QPushButton>(window, "designCopyPath")->text(), u8("Копировать путь"));
    }

    // An error line stands for its file too; its window shows the message.
    void anErrorLinesWindowShowsTheMessage()
    {
        const QString file = path("a/damaged.vxp");
        const QString message = u8(run::testing::kDamagedMessageUtf8);
        const int line = linePosition(m_box, [&](QStringView l) { return l.contains(message); });
        QVERIFY2(line >= 0, qPrintable(m_box->toPlainText()));
        const QPoint at = pointOf(m_box, line);
        QCOMPARE(menuAt(m_box, at, u8("Показать в папке")).mid(0, 3),
                 (QStringList{u8("Показать"), u8("Копировать путь"), u8("Показать в папке")}));
        QCOMPARE(m_opened, QList<QUrl>{QUrl::fromLocalFile(path("a"))});
        menuAt(m_box, at, u8("Копировать путь"));
        QCOMPARE(QGuiApplication::clipboard()->text(), file);

        QTest::mouseDClick(m_box->viewport(), Qt::LeftButton, Qt::NoModifier, at);
        DesignWindow* window = onlyWindow();
        QVERIFY(window);
        QCOMPARE(window->link().path, file);
        QCOMPARE(window->link().message, message);
        auto* problem = find<QLabel>(window, "designProblem");
        QVERIFY(problem);
        QCOMPARE(problem->text(), message);
        QVERIFY(!find<QSvgWidget>(window, "designPicture"));
        QCOMPARE(find<QLabel>(window, "designPath")->text(), file);
    }

    // Shown as Windows-1251, opened and shown in its folder by its bytes.
    void aNameThatIsNotUtf8()
    {
        const QString shown = QDir::cleanPath(m_tree->root()) + u8("/Проект/Линза.vxp");
        const int line = linePosition(m_box, shown);
        QVERIFY2(line >= 0, qPrintable(m_box->toPlainText()));
        const QPoint at = pointOf(m_box, line);
        menuAt(m_box, at, u8("Показать в папке"));
        QCOMPARE(m_opened.size(), 1);
        const QByteArray root = QUrl::fromLocalFile(QDir::cleanPath(m_tree->root())).toEncoded();
        QCOMPARE(m_opened.front().toEncoded(), root + "/%CF%F0%EE%E5%EA%F2");
        // A paste into a text field gets what the box shows; a file manager
        // gets the file itself.
        menuAt(m_box, at, u8("Копировать путь"));
        QCOMPARE(QGuiApplication::clipboard()->text(), shown);
        const QList<QUrl> urls = QGuiApplication::clipboard()->mimeData()->urls();
        QCOMPARE(urls.size(), 1);
        QCOMPARE(urls.front().toEncoded(), root + "/%CF%F0%EE%E5%EA%F2/%CB%E8%ED%E7%E0.vxp");

        QTest::mouseDClick(m_box->viewport(), Qt::LeftButton, Qt::NoModifier, at);
        DesignWindow* window = onlyWindow();
        QVERIFY(window);
        QCOMPARE(run::toLocalPath(window->link().path),
                 m_tree->root().toStdString() + "/" + kCp1251Folder + "/" + kCp1251File);
        auto* picture = find<QSvgWidget>(window, "designPicture");
        QVERIFY2(picture && picture->renderer()->isValid(), "the file did not open by its bytes");
        const QString text = find<QPlainTextEdit>(window, "designDescription")->toPlainText();
        QVERIFY2(text.startsWith(shown + u8("\n")), qPrintable(text));
        QCOMPARE(window->windowTitle(), u8("Линза.vxp"));
    }

    // A decentred design has no side view: the window says why.
    void aDecentredDesignSaysWhy()
    {
        DesignWindow window(
            ResultLink{path("b/decentred.vxp"), QString()}, [](const QUrl&) {}, nullptr);
        auto* problem = find<QLabel>(&window, "designProblem");
        QVERIFY(problem);
        QCOMPARE(problem->text(),
                 u8("Система децентрирована: у неё нет общей оси, вдоль которой строится вид сбоку"));
        QVERIFY(!find<QSvgWidget>(&window, "designPicture"));
        QVERIFY(
            find<QPlainTextEdit>(&window, "designDescription")->toPlainText().contains(u8("no (decentred)")));
    }

    // Lines that stand for no file open nothing and keep the plain menu.
    void aLineOfNoFile()
    {
        auto* other = find<QPlainTextEdit>(m_dialog.get(), "m_TE_Files_2");
        other->setPlainText(u8("/not/a/result.vxp\n"));
        const QPoint at = pointOf(other, 0);
        QTest::mouseDClick(other->viewport(), Qt::LeftButton, Qt::NoModifier, at);
        QVERIFY(!onlyWindow());
        QCOMPARE(menuAt(other, at), (QStringList{u8("Копировать"), u8("Выделить всё")}));
    }
};

QTEST_MAIN(DialogDesignTest)
#include "dialog_design_test.moc"
