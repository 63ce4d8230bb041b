// vxpsearch: the search of the dialog from the command line, and a
// description of single project files.

#include "cli/commands.h"
#include "cli/help.h"
#include "cli/options.h"
#include "cli/usageerror.h"
#include "run/localpath.h"

#include <QCoreApplication>
#include <QStringList>

#include <cstdio>

namespace {

void print(std::FILE* stream, const QString& text) {
  const QByteArray bytes = text.toUtf8();
  std::fwrite(bytes.constData(), 1, static_cast<std::size_t>(bytes.size()), stream);
  std::fflush(stream);
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  // Straight from argv, so that no argument is taken as one of Qt's own,
  // and without loss, so that a folder or file whose name is not UTF-8
  // still opens.
  QStringList arguments;
  for (int i = 1; i < argc; ++i) arguments.append(run::fromLocalPath(argv[i]));

  try {
    const cli::CommandLine command = cli::parseCommandLine(arguments);
    switch (command.action) {
      case cli::CommandLine::Action::Help:
        print(stdout, command.helpText);
        return 0;
      case cli::CommandLine::Action::Version:
        print(stdout, cli::versionText());
        return 0;
      case cli::CommandLine::Action::Search:
        return cli::runSearch(command.search);
      case cli::CommandLine::Action::Describe:
        return cli::runDescribe(command.describe);
      case cli::CommandLine::Action::Draw:
        return cli::runDraw(command.draw);
    }
  } catch (const cli::UsageError& e) {
    print(stderr, QStringLiteral("vxpsearch: ") + e.message() + QLatin1Char('\n'));
    return 2;
  }
  return 2;
}
