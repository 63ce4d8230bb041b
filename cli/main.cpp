// vxpsearch: the search of the dialog from the command line, and a
// description of single project files.

#include "cli/commands.h"
#include "cli/help.h"
#include "cli/options.h"
#include "cli/resultwriter.h"
#include "cli/usageerror.h"
#include "run/heapgrowth.h"
#include "run/localpath.h"

#include <QCoreApplication>
#include <QStringList>

#include <exception>

int main(int argc, char** argv)
{
    run::growHeapsInLargeSteps();
    QCoreApplication app(argc, argv);
    // Straight from argv, so that no argument is taken as one of Qt's own,
    // and without loss, so that a folder or file whose name is not UTF-8
    // still opens.
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments.append(run::fromLocalPath(argv[i]));

    cli::ResultWriter writer;
    try {
        const cli::CommandLine command = cli::parseCommandLine(arguments);
        switch (command.action) {
            case cli::CommandLine::Action::Help:
                writer.write(run::toLocalPath(command.helpText));
                writer.finish();
                return 0;
            case cli::CommandLine::Action::Version:
                writer.write(run::toLocalPath(cli::versionText()));
                writer.finish();
                return 0;
            case cli::CommandLine::Action::Search:
                return cli::runSearch(command.search);
            case cli::CommandLine::Action::Index:
                return cli::runIndex(command.index);
            case cli::CommandLine::Action::Describe:
                return cli::runDescribe(command.describe);
            case cli::CommandLine::Action::Draw:
                return cli::runDraw(command.draw);
        }
    } catch (const cli::UsageError& e) {
        // The message may quote a file name as given, bytes and all.
        writer.message(run::toLocalPath(e.message()));
        return 2;
    } catch (const cli::OutputFailed& failure) {
        return cli::exitStatusFor(failure, writer);
    } catch (const std::exception& e) {
        // A run that could not go on (index builds it too); never an abort.
        writer.message(cli::failureMessage(e));
        return 2;
    }
    return 2;
}
