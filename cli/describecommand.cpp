#include "cli/commands.h"

#include "cli/resultwriter.h"
#include "run/description.h"
#include "run/localpath.h"

namespace cli {
namespace {

// The texts of a description that come from outside (the file name, the
// title and the reader's message), as they may be shown: see
// ResultWriter::shown.
run::FileDescription shownBy(const ResultWriter& writer, run::FileDescription d)
{
    const auto shown = [&](const QString& text) {
        return run::fromLocalPath(writer.shown(run::toLocalPath(text)));
    };
    d.path = shown(d.path);
    d.title = shown(d.title);
    d.error = shown(d.error);
    return d;
}

} // namespace

int runDescribe(const DescribeOptions& options)
{
    ResultWriter writer;
    QList<run::FileDescription> described;
    bool allLoaded = true;
    for (const QString& path : options.files) {
        described.append(run::describeFile(path));
        allLoaded = allLoaded && described.last().loaded;
    }
    if (options.json) {
        // JSON escapes every character that could reach a terminal itself.
        writer.write(run::describeJson(described).toStdString());
    } else {
        QString text;
        for (const run::FileDescription& d : described) {
            if (!text.isEmpty())
                text += QLatin1Char('\n');
            text += run::describeText(shownBy(writer, d));
        }
        // A path keeps the bytes of its name.
        writer.write(run::toLocalPath(text));
    }
    writer.finish();
    return allLoaded ? 0 : 1;
}

} // namespace cli
