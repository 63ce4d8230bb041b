// vxpsearch-gui: start-up of the search dialog.
#include <QApplication>
#include <QFile>
#include <QIcon>

#include "dqosconverter.h"

int main(int argc, char* argv[]) {
  QApplication app(argc, argv);

  // The window icon, from the working directory; without the file the
  // platform's default icon shows.
  const QString iconPath = QStringLiteral("icon.ico");
  if (QFile::exists(iconPath)) app.setWindowIcon(QIcon(iconPath));

  // Windows-1251 as the 8-bit codec: Qt 6 has no such setting. The
  // program's 8-bit texts are decoded explicitly with run::fromCp1251
  // and encoded with run::toCp1251 (run/cp1251.h).

  DQOSConverter dialog;
  dialog.show();
  return app.exec();
}
