// vxp-dialog-run: the search dialog's own run over a folder, without a user.
//
//   vxp-dialog-run FOLDER [TAB]
//
// Builds the dialog offscreen (unless QT_QPA_PLATFORM says otherwise),
// makes TAB (0 to 3, default 0) current with every criterion off, presses
// its search button and answers the folder dialog with FOLDER, so the whole
// slot runs as for a user. Prints the tab's result box in UTF-8, every line
// ended by a line break; exit status 0, or 2 on a usage error. For the
// benchmarks and the fault tests.

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>

#include <cstdio>
#include <cstdlib>

#include "dqosconverter.h"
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

// Accepts the folder dialog with `folder` as soon as it is open; the search
// button's slot waits in it.
void answerFolderDialog(const QString& folder)
{
    QTimer::singleShot(0, [folder] {
        auto* chooser = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (!chooser) {
            answerFolderDialog(folder);
            return;
        }
        acceptFolderDialog(chooser, folder);
    });
}

[[noreturn]] void usage(const char* problem)
{
    std::fprintf(stderr, "vxp-dialog-run: %s\nusage: vxp-dialog-run FOLDER [TAB]\n", problem);
    std::exit(2);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 2 || argc > 3)
        usage("one folder and at most one tab");
    const int tab = argc == 3 ? std::atoi(argv[2]) : 0;
    if (tab < 0 || tab > 3)
        usage("the tab is 0, 1, 2 or 3");
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");

    QApplication app(argc, argv);
    const QString folder = QDir(QFile::decodeName(argv[1])).absolutePath();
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
    answerFolderDialog(folder);
    button->click();  // the whole search runs inside the click

    // Every result line ends in a line break; a box may drop the last one.
    QString text = box->toPlainText();
    if (!text.isEmpty() && !text.endsWith(QLatin1Char('\n')))
        text += QLatin1Char('\n');
    const QByteArray out = text.toUtf8();
    std::fwrite(out.constData(), 1, static_cast<std::size_t>(out.size()), stdout);
    return std::fflush(stdout) == 0 ? 0 : 1;
}
