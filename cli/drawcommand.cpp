/*
 * Parses the arguments of the draw command and carries it out: load the file, build the side view,
 * render it as SVG text and write that to a file or to standard output. Wrong usage leaves as a
 * UsageError from the parser, while failures of the input or output file become a message and
 * status 1. The whole picture is held in memory before the output is opened, so a system that
 * cannot be drawn leaves an existing output file untouched.
 */
#include "cli/drawcommand.h"

#include "cli/quoted.h"
#include "cli/resultwriter.h"
#include "cli/usageerror.h"
#include "draw/sideview.h"
#include "draw/svgwriter.h"
#include "io/projectreader.h"
#include "run/cp1251.h"
#include "run/loadsystem.h"
#include "run/localpath.h"
#include "vexa/osystem.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <optional>
#include <string>

namespace cli {
namespace {

void complain(ResultWriter& writer, const QString& file, const QString& message)
{
    writer.message(run::toLocalPath(QStringLiteral("draw: ") + file + QStringLiteral(": ") + message));
}

} // namespace

// Options and FILE may come in either order. Arguments are read from left to right, so the first
// bad option throws before later ones are seen; the checks for FILE and the output wait until the
// end.
DrawOptions parseDrawArguments(const QStringList& arguments)
{
    DrawOptions o;
    QStringList operands;
    bool optionsEnded = false;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString& arg = arguments.at(i);
        // A lone "-" and an empty argument count as operands. After "--" everything does, so a
        // file named -a.vxp can be given as "-- -a.vxp".
        if (optionsEnded || arg == QLatin1String("-") || !arg.startsWith(QLatin1Char('-'))) {
            operands.append(arg);
        } else if (arg == QLatin1String("--")) {
            optionsEnded = true;
        } else if (arg == QLatin1String("--help") || arg == QLatin1String("-h")) {
            // Returns before the checks below, so file and output may still be empty; test help
            // before calling runDraw.
            o.help = true;
            return o;
        } else if (arg == QLatin1String("-o") || arg == QLatin1String("--output")) {
            if (i + 1 >= arguments.size())
                throw UsageError(QStringLiteral("draw: ") + arg + QStringLiteral(": missing value"));
            // The next argument is taken whatever it looks like, which lets "-o -" through. If the
            // option is repeated, the last value wins.
            o.output = arguments.at(++i);
        } else if (arg.startsWith(QLatin1String("--output="))) {
            // 9 is the length of "--output=". An empty value is caught by the check after the
            // loop.
            o.output = arg.mid(9);
        } else {
            throw UsageError(QStringLiteral("draw: unknown option ") + quoted(arg));
        }
    }
    if (operands.isEmpty())
        throw UsageError(QStringLiteral("draw: missing FILE"));
    if (operands.size() > 1)
        throw UsageError(QStringLiteral("draw: unexpected argument ") + quoted(operands.at(1)));
    if (o.output.isEmpty())
        throw UsageError(QStringLiteral("draw: missing -o OUT.svg"));
    o.file = operands.first();
    return o;
}

QString drawHelp()
{
    return QStringLiteral("usage: vxpsearch draw FILE -o OUT.svg\n"
                          "\n"
                          "Draws a side view of the coaxial system in FILE as an SVG picture: the\n"
                          "optical axis, each surface's profile to its clear semi-height (or to the\n"
                          "height of the paraxial beam where the file gives none), the glass of the\n"
                          "lenses, mirrors with hatching on their backs, the aperture stop, the\n"
                          "object and image planes where they are finite, and the paraxial marginal\n"
                          "(red) and chief (blue) rays. The caption gives the title, f' and the\n"
                          "F-number or the magnification. Lengths in the picture are to scale; the\n"
                          "optics group's data-mm=\"s tx ty\" maps mm along (z) and above (h) the\n"
                          "axis to its coordinates: x = tx + s z, y = ty - s h.\n"
                          "\n"
                          "  -o, --output OUT.svg  where to write the picture; '-' for standard output\n"
                          "\n"
                          "Exit status: 0 when the picture was written, 1 when the file could not be\n"
                          "read, is decentred, gives no finite picture or OUT.svg could not be\n"
                          "written, 2 on a usage error or when standard output cannot be written.\n");
}

int runDraw(const DrawOptions& options)
{
    ResultWriter writer;
    vexa::OSystem system;
    io::ProjectReader reader;
    if (const std::optional<QString> message =
            run::loadSystem(reader, system, run::toLocalPath(options.file))) {
        complain(writer, options.file, *message);
        return 1;
    }

    std::string svg;
    try {
        const draw::SideView view = draw::buildSideView(system);
        // Kept in a named variable because the string_view passed on does not own the bytes it
        // points to.
        const QByteArray title = run::fromCp1251(system.title).toUtf8();
        svg =
            draw::writeSvg(view, std::string_view(title.constData(), static_cast<std::size_t>(title.size())));
    } catch (const draw::DecentredSystem&) {
        complain(writer, options.file,
                 QStringLiteral("decentred system: it has no common axis to draw a side view along"));
        return 1;
    } catch (const draw::UndrawablePicture& e) {
        complain(writer, options.file, QString::fromUtf8(e.what()));
        return 1;
    }

    // Only the exact name "-" means standard output; "./-" writes a file of that name.
    if (options.output == QLatin1String("-")) {
        writer.write(svg);
        writer.finish();
        return 0;
    }
    // By the file system's own bytes, like every other name the program opens.
    std::ofstream out(run::toLocalPath(options.output), std::ios::binary | std::ios::trunc);
    // A failed open or write leaves the stream in a failed state that the later tests see. Closing
    // flushes what is still buffered, so it has to come before the last test: a full disk may show
    // only then.
    if (out)
        out.write(svg.data(), static_cast<std::streamsize>(svg.size()));
    if (out)
        out.close();
    if (!out) {
        // Read at once, since the calls that build and write the message may change errno. With 0
        // the reason is left out.
        const int error = errno;
        complain(
            writer, options.file,
            QStringLiteral("cannot write ") + quoted(options.output) +
                (error ? QStringLiteral(": ") + QString::fromLocal8Bit(std::strerror(error)) : QString()));
        return 1;
    }
    return 0;
}

} // namespace cli
