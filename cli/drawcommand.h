#pragma once
// vxpsearch draw FILE -o OUT.svg: a side view of one project file as an SVG
// picture.

#include <QString>
#include <QStringList>

namespace cli {

struct DrawOptions {
    QString file;
    QString output;    // "-" for standard output
    bool help = false; // --help or -h: print drawHelp() and nothing else
};

// Parses the arguments after "draw". Throws UsageError for an unknown
// option, a missing FILE or a missing -o.
DrawOptions parseDrawArguments(const QStringList& arguments);

QString drawHelp();

// Writes the picture: 0 when it was written; 1 with a message on standard
// error when the file does not load, is decentred or the picture cannot be
// written.
int runDraw(const DrawOptions& options);

} // namespace cli
