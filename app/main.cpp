// vxpsearch-gui: start-up of the search dialog.
#include <QApplication>
#include <QFile>
#include <QIcon>

#include "dqosconverter.h"
#include "run/heapgrowth.h"

int main(int argc, char* argv[])
{
    run::growHeapsInLargeSteps();
    QApplication app(argc, argv);

    // The window icon, from the working directory; without the file the
    // platform's default icon shows.
    const QString iconPath = QStringLiteral("icon.ico");
    if (QFile::exists(iconPath))
        app.setWindowIcon(QIcon(iconPath));

    // No application-wide 8-bit codec: Qt 6 has none. The program's
    // Windows-1251 texts and the reader's messages are decoded where they
    // are shown (run::fromCp1251, run/cp1251.h), and paths reach the reader
    // as the file system's own bytes (run/localpath.h).

    DQOSConverter dialog;
    dialog.show();
    return app.exec();
}
