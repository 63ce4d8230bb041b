#pragma once
// The parsed command line of vxpsearch.
//
//   vxpsearch advanced|telescope|photo|micro [--jobs N] [--explain] [--stats] [-0]
//             [--format FORMAT] [--sort KEY [--reverse]] [--closest N]
//             [--no-index | --index FILE] [--index-only] [CRITERIA] FOLDER...
//   vxpsearch index [--jobs N] [--index FILE] FOLDER...
//   vxpsearch describe [--json] FILE...
//   vxpsearch draw FILE -o OUT.svg
//   vxpsearch --help | --version | COMMAND --help

#include "cli/drawcommand.h"
#include "run/indexchoice.h"
#include "search/tabcriteria.h"

#include <QString>
#include <QStringList>

namespace cli {

// The four searches, in the order of the dialog's tabs.
enum class Tab { Advanced, Telescope, Photo, Micro };

// How a search writes its results on standard output.
enum class OutputFormat {
    Paths,  // one path per matching file
    Dialog, // the dialog's result box, error lines included
    Jsonl,  // one JSON object per matching file, the keys of describe --json
    Tsv,    // a header, then one row per matching file: path and characteristics
};

struct SearchOptions {
    // The record of the command's tab, which also says which tab it is.
    search::Criteria criteria;
    QStringList folders; // searched one after the other, each in its own order
    int jobs = 0;        // 0: one worker per hardware thread
    // One line per file: "match", or why not (the first criterion that
    // rejected it), instead of the matches only.
    bool explain = false;
    // How many files were searched, matched, unreadable and not coaxial, on
    // standard error at the end.
    bool stats = false;
    OutputFormat format = OutputFormat::Paths;
    // A numeric key of describe --json that orders the results; empty for the
    // search order (the key "path"), which streams.
    QString sortKey;
    bool reverse = false; // the order turned round, values that cannot be computed still last
    // -0: each record on standard output ends in NUL instead of "\n".
    bool nullTerminated = false;
    // --closest N: the N tested files nearest to the criteria (search::distance),
    // nearest first, instead of the matches; 0 for the plain search.
    int closest = 0;
    run::IndexChoice index; // the user's cache unless --no-index or --index FILE
    // --index-only: the rows the index holds, without listing the tree.
    bool indexOnly = false;
};

// vxpsearch index: builds or brings up to date the index of each folder.
struct IndexOptions {
    QStringList folders;
    int jobs = 0;
    run::IndexChoice index;
};

// The most files --closest keeps, all held until the search ends.
constexpr int kMaxClosest = 10000;

struct DescribeOptions {
    bool json = false;
    QStringList files;
};

struct CommandLine {
    enum class Action { Search, Index, Describe, Draw, Help, Version };
    Action action = Action::Help;
    SearchOptions search;
    IndexOptions index;
    DescribeOptions describe;
    DrawOptions draw;
    QString helpText; // for Help: the text to print
};

// Parses the arguments that follow the program name. Throws UsageError for
// an unknown command or option, a malformed value or a missing operand.
// Does not look at the file system.
CommandLine parseCommandLine(const QStringList& arguments);

} // namespace cli
