/*
 * Assembles the text that the help and version options print; nothing is printed here, each
 * function returns the finished string. The help of a search command is put together from its
 * table of criteria: searchHelpFor makes a row for each criterion and notes which bounds rules
 * occur, then common adds the explanation of ranges, the shared options and the closing text. Rows
 * made by optionRow are wrapped to the two widths below, while the longer blocks carry their own
 * line breaks.
 */
#include "cli/help.h"

#include "cli/taboptiontable.h"

#include <QRegularExpression>
#include <QThread>

#ifndef VXP_VERSION
#error "VXP_VERSION is set by the build"
#endif

namespace cli {
namespace {

// Column where the explanations of the option list start, and the width
// they are wrapped to.
constexpr qsizetype kHelpColumn = 26;
// Explanations get 79 - 26 = 53 characters a line. Changing either constant reflows the option
// rows and the range rules, but not the blocks whose line breaks are written into the literals.
constexpr qsizetype kLineWidth = 79;

// Words of text in lines of at most `width` characters.
QStringList wrap(const QString& text, qsizetype width)
{
    QStringList lines;
    QString line;
    // Splitting at runs of white space turns a line break inside the text into a plain word gap,
    // so the breaks in a literal passed here do not show in the output.
    for (const QString& word : text.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts)) {
        // The 1 is the space before the word. With width 10, "read every" fits exactly (4 + 1 +
        // 5), and "file" would make 15, so it starts a new line. A word longer than the width is
        // not cut: it gets a line of its own, and the test for an empty line keeps a blank one
        // from being put before it.
        if (!line.isEmpty() && line.size() + 1 + word.size() > width) {
            lines.append(line);
            line.clear();
        }
        line += (line.isEmpty() ? QString() : QStringLiteral(" ")) + word;
    }
    // The last line is still pending after the loop. Text without words gives an empty list, not
    // one empty line.
    if (!line.isEmpty())
        lines.append(line);
    return lines;
}

// Lays out one option: the name at the left, its explanation in a column beside it. The help must
// hold at least one word, because a short name is written only together with the first line of
// help.
QString optionRow(const QString& left, const QString& help)
{
    QString out;
    QString head = QStringLiteral("  ") + left;
    // The 2 keeps at least two spaces between name and explanation. A name of up to 22 characters,
    // 24 with its indent, shares the line with its help; one of 23 gets a line to itself, and the
    // help starts on the next.
    if (head.size() + 2 > kHelpColumn) {
        out += head + QLatin1Char('\n');
        head.clear();
    }
    for (const QString& line : wrap(help, kLineWidth - kHelpColumn)) {
        // Once head is cleared, the padding alone makes the 26 spaces that indent the further
        // lines. The same happens on the first line when the name already stands above.
        out += head.leftJustified(kHelpColumn) + line + QLatin1Char('\n');
        head.clear();
    }
    return out;
}

// The mark of a criterion that needs more of its range than MIN:MAX says.
QString boundsMark(Bounds bounds)
{
    // The marks must match the words boundsRule quotes, since the reader finds the rule by its
    // mark. Optional has no mark, and the last return covers a value outside the cases.
    switch (bounds) {
        case Bounds::Optional:
            return {};
        case Bounds::Both:
            return QStringLiteral("[both bounds]");
        case Bounds::BothNonZero:
            return QStringLiteral("[both bounds, not 0]");
    }
    return {};
}

// Why the criteria with that mark need it.
QString boundsRule(Bounds bounds)
{
    // Each rule ends in a space because common appends the next sentence directly after it.
    switch (bounds) {
        case Bounds::Optional:
            return {};
        case Bounds::Both:
            return QStringLiteral("Criteria marked [both bounds] need both sides: they would read an empty "
                                  "side as a bound of 0. ");
        case Bounds::BothNonZero:
            return QStringLiteral("Criteria marked [both bounds, not 0] need both sides and neither may be "
                                  "0: a bound of 0 matches nothing. ");
    }
    return {};
}

// `marks`: the bounds rules of the tab's criteria, each once.
QString common(const QString& example, const QList<Bounds>& marks)
{
    QString rangeRules =
        QStringLiteral("RANGE is MIN:MAX; either side may be empty ('100:' from 100, ':0.5' up to 0.5) "
                       "and numbers may be negative ('-15:-5'). Bounds are inclusive and MIN may not be "
                       "above MAX. An empty side sets no bound. ");
    // Only rules whose mark appears in this command's list are added, so a command without marked
    // criteria does not explain marks its reader never sees.
    for (Bounds b : marks)
        rangeRules += boundsRule(b);
    rangeRules += QStringLiteral("Each option switches on one criterion; a value that cannot be computed for "
                                 "a system (NaN) passes it.");
    // The range rules are wrapped to the full 79 characters, without the indent of the option
    // rows. The thread count is put in before optionRow wraps the text, so that its digits count
    // towards the line length; it is asked for at run time and differs from machine to machine.
    // The closing block goes out as written and ends in the example, which must bring its own line
    // break.
    return QLatin1Char('\n') + wrap(rangeRules, kLineWidth).join(QLatin1Char('\n')) +
           QStringLiteral("\n\n"
                          "options:\n") +
           optionRow(QStringLiteral("--jobs N"),
                     QStringLiteral("files loaded and tested at once (default: %1,\n"
                                    "the hardware threads); the output order is the same")
                         .arg(QThread::idealThreadCount())) +
           optionRow(QStringLiteral("--explain"),
                     QStringLiteral("one line per file instead: its path, then 'match' or the first "
                                    "criterion that rejected it with the value and the bounds it was "
                                    "tested against, 'skipped: not coaxial' or the reader's message")) +
           optionRow(QStringLiteral("--format FORMAT"),
                     QStringLiteral("paths (the default): the path of each matching file; dialog: the "
                                    "dialog's result text, the reader's messages included; jsonl: one JSON "
                                    "object per matching file with the keys of describe --json; tsv: a "
                                    "header line, then the path and the main characteristics of each "
                                    "matching file, tab-separated (\\, tab and line breaks in a cell written "
                                    "\\\\, \\t, \\n, \\r). With --explain, jsonl and tsv have every file "
                                    "with its 'verdict' and 'reason'")) +
           optionRow(QStringLiteral("--sort KEY"),
                     QStringLiteral("order the results by a numeric key of describe --json (backFocalLength, "
                                    "fNumber, magnification, lensCount ...), ties in search order; files "
                                    "without the value (it cannot be computed, or the file was not tested) "
                                    "last. path, the default, is the search order. Sorting waits for the "
                                    "end of the search")) +
           optionRow(QStringLiteral("--reverse"),
                     QStringLiteral("the order turned round; files without the value stay last")) +
           optionRow(QStringLiteral("--closest N"),
                     QStringLiteral("instead of the matches, the N files nearest to the criteria, nearest "
                                    "first: the path, its distance, then 'match' or each range it misses "
                                    "as --explain words it. Matches have distance 0 and come first. Each "
                                    "range missed adds how far the value lies outside it divided by the "
                                    "range's width, but at least a tenth of the bound it crosses (2 mm "
                                    "outside 45:55 adds 0.2; with one bound only the tenth counts); a file "
                                    "failing any condition that is no range (kinds, type, stop, mirrors, "
                                    "aspheres, telecentricity) is not listed. With --format jsonl: the keys "
                                    "'distance' and 'misses'")) +
           optionRow(QStringLiteral("--stats"),
                     QStringLiteral("at the end, on standard error: how many files were searched, "
                                    "matched, could not be read and were skipped as not coaxial")) +
           optionRow(QStringLiteral("-0, --null"),
                     QStringLiteral("end each line on standard output with a NUL byte instead of a "
                                    "line break, as find -print0, so that any file name can be read "
                                    "back (xargs -0)")) +
           optionRow(QStringLiteral("--no-index"),
                     QStringLiteral("read every file; without it the index in the user's cache folder "
                                    "answers for the files unchanged since they were read")) +
           optionRow(QStringLiteral("--index FILE"), QStringLiteral("the index in FILE instead")) +
           optionRow(QStringLiteral("--index-only"),
                     QStringLiteral("answer from the index alone, without listing FOLDER or opening a "
                                    "file: the same lines as a search of the tree as the index last saw "
                                    "it, and on standard error how old that is. Changes made on disk "
                                    "since are not seen; files the index never read, and folders that "
                                    "could not be opened, are not named. "
                                    "FOLDER, or a folder above it, must have been searched or indexed "
                                    "whole (vxpsearch index FOLDER); a read-only index will do")) +
           optionRow(QStringLiteral("-h, --help"), QStringLiteral("this help")) +
           QStringLiteral("\n"
                          "Searches FOLDER and every folder below it for project files (*.vxp), skips\n"
                          "decentred systems and prints the path of each matching file, in search order,\n"
                          "as FOLDER was written followed by the names below it. Several FOLDERs are\n"
                          "searched one after the other, each in its own order, as one search (--sort,\n"
                          "--closest and --stats take them all); each must be a folder that can be\n"
                          "opened, or nothing is searched (exit status 2). A file that cannot be read is\n"
                          "named on standard error: 'vxpsearch: PATH: MESSAGE', and a folder below FOLDER\n"
                          "that cannot be opened too: 'vxpsearch: PATH: cannot open folder: REASON'; the\n"
                          "search goes on. On a terminal, control characters in names are shown escaped\n"
                          "('\\n', '\\033'). A progress line goes to standard error when it is a\n"
                          "terminal.\n"
                          "\n"
                          "exit status: 0 when at least one file matched, 1 when none did (files and\n"
                          "folders that cannot be read do not change it), 2 on a usage error, when\n"
                          "standard output cannot be written, or when the search cannot go on (too many\n"
                          "open files, out of memory), said on standard error.\n"
                          "\n"
                          "example:\n"
                          "  vxpsearch ") +
           example;
}

// A template, so that tables over different criteria types share one layout. Command name,
// introduction and criteria come from the table, and a criterion added there shows up in the help
// by itself. Only the example is passed in; it is written without the program and command names,
// which are put before it.
template <class Criteria>
QString searchHelpFor(const TabOptionTable<Criteria>& tab, const char* example)
{
    const QString command = QLatin1String(tab.command);
    QString out =
        QStringLiteral("usage: vxpsearch ") + command +
        QStringLiteral(" [--jobs N] [--explain] [--stats] [-0] [--format FORMAT]\n"
                       "       [--sort KEY [--reverse]] [--closest N]\n"
                       "       [--no-index | --index FILE] [--index-only] [CRITERIA] FOLDER...\n\n") +
        QString::fromUtf8(tab.about) + QStringLiteral("\n\ncriteria:\n");
    // Filled while the rows are made and read by common afterwards, so the loop has to run first.
    // The rules appear in the order in which their marks first occur.
    QList<Bounds> marks;
    for (const CriterionOption<Criteria>& o : tab.options) {
        QString help = QString::fromUtf8(o.help);
        // The alias is a null pointer when the criterion has no second name.
        if (o.alias)
            help += QStringLiteral("; also --") + QLatin1String(o.alias);
        if (o.bounds != Bounds::Optional) {
            help += QLatin1Char(' ') + boundsMark(o.bounds);
            // Several criteria may carry the same mark. Each of them shows it in its row, but the
            // rule goes into the list once: three criteria marked [both bounds] still give one
            // explanation.
            if (!marks.contains(o.bounds))
                marks.append(o.bounds);
        }
        out += optionRow(QStringLiteral("--") + QLatin1String(o.name) + QLatin1Char(' ') + o.valueName, help);
    }
    return out + common(command + QLatin1Char(' ') + QLatin1String(example) + QLatin1Char('\n'), marks);
}

} // namespace

// The overview of the commands, without their criteria. It points to each command's own help for
// those.
QString programHelp()
{
    QString out =
        QStringLiteral("usage: vxpsearch COMMAND [OPTIONS] ...\n"
                       "\n"
                       "Searches folders of optical system project files (*.vxp) by their first-order\n"
                       "characteristics, and describes single files.\n"
                       "\n"
                       "commands:\n");
    // Two spaces of indent and 11 for the name put the summaries at column 13: "draw" gets 7
    // spaces after it, "describe" 3. leftJustified does not shorten, so a name of 11 or more
    // characters would run into its summary.
    const auto row = [](const char* command, const char* summary) {
        return QStringLiteral("  ") + QString::fromLatin1(command).leftJustified(11) +
               QString::fromUtf8(summary) + QLatin1Char('\n');
    };
    // The search commands take name and summary from their tables and so agree with their own
    // help. The three rows after them are written out here and must be kept in step by hand.
    out += row(advancedTab().command, advancedTab().summary);
    out += row(telescopeTab().command, telescopeTab().summary);
    out += row(photoTab().command, photoTab().summary);
    out += row(microTab().command, microTab().summary);
    out += row("index", "builds or brings up to date the index of folders");
    out += row("describe", "the first-order characteristics of project files");
    out += row("draw", "a side view of one project file as an SVG picture");
    return out + QStringLiteral("\n"
                                "'vxpsearch COMMAND --help' lists a command's criteria and their units.\n"
                                "\n"
                                "options:\n"
                                "  -h, --help   this help\n"
                                "  --version    the program's version\n");
}

// Picks the table and a sample command line for the tab. The samples are plain text that nothing
// checks against the table, so renaming an option means changing them here as well. A value
// outside the cases gives an empty string.
QString searchHelp(Tab tab)
{
    switch (tab) {
        case Tab::Advanced:
            return searchHelpFor(advancedTab(), "--object far --image near --focal-length 45:55 lenses/");
        case Tab::Telescope:
            return searchHelpFor(telescopeTab(), "--magnification -15:-5 --type lens archive/");
        case Tab::Photo:
            return searchHelpFor(photoTab(), "--focal-length 45:55 --f-number 1.4:2.8 archive/");
        case Tab::Micro:
            return searchHelpFor(microTab(), "--magnification=-40:-10 --aperture 0.25: archive/");
    }
    return {};
}

// The option rows go through optionRow as in the search help, so both line up at the same column.
// The text around them is fixed, and its line breaks are set by hand.
QString indexHelp()
{
    return QStringLiteral("usage: vxpsearch index [--jobs N] [--index FILE] FOLDER...\n"
                          "\n"
                          "Reads every project file below each FOLDER that changed since the index last\n"
                          "saw it, keeps its characteristics in the index, drops the files that are gone\n"
                          "and prints for each FOLDER how many files were read, how many were unchanged\n"
                          "(reused) and how many were dropped. The searches use the same index, so that\n"
                          "they read only what changed. A file is taken as unchanged only when its\n"
                          "device, inode, size and modification and change times are those the index\n"
                          "saw, and it was not changed within two seconds of being read.\n"
                          "\n"
                          "The index is $XDG_CACHE_HOME/vxpsearch/index.sqlite (or\n"
                          "~/.cache/vxpsearch/index.sqlite), never inside a searched folder.\n"
                          "\n"
                          "options:\n") +
           optionRow(QStringLiteral("--jobs N"),
                     QStringLiteral("files read at once (default: %1, the hardware threads)")
                         .arg(QThread::idealThreadCount())) +
           optionRow(QStringLiteral("--index FILE"), QStringLiteral("the index in FILE instead")) +
           optionRow(QStringLiteral("-h, --help"), QStringLiteral("this help")) +
           QStringLiteral("\n"
                          "exit status: 0 when the index was brought up to date, 1 when it could not be\n"
                          "written, 2 on a usage error.\n");
}

// One fixed text, with its options aligned by hand at column 15 instead of through optionRow. The
// names of the values are not taken from the code that prints them, so a change there has to be
// repeated here.
QString describeHelp()
{
    return QStringLiteral("usage: vxpsearch describe [--json] FILE...\n"
                          "\n"
                          "Loads each project file and prints its title, the kinds of object and image,\n"
                          "the focal lengths f' and f, the front focal distance sF, the image position,\n"
                          "the magnification and its meaning, the aperture stop, the lens, mirror and\n"
                          "asphere counts, the axial length, the wavelength range and whether the system\n"
                          "is coaxial; or the reader's message. Lengths in mm, wavelengths in\n"
                          "micrometres, field values of a side at infinity in radians.\n"
                          "\n"
                          "options:\n"
                          "  --json       one JSON array with an object per file, in argument order;\n"
                          "               values that cannot be computed are null\n"
                          "  -h, --help   this help\n"
                          "\n"
                          "exit status: 0 when every file loaded, 1 otherwise, 2 on a usage error.\n");
}

// VXP_VERSION has to be a quoted string, because the compiler joins it with the literals on both
// sides. A bare number would not compile.
QString versionText()
{
    return QStringLiteral("vxpsearch " VXP_VERSION "\n");
}

} // namespace cli
