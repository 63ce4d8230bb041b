/*
 * Turns the arguments after the program name into a CommandLine, or throws UsageError at the first
 * thing it cannot accept. parseCommandLine chooses by the first word and hands on the rest; the
 * searches, index and describe share walkCommand, which separates operands from options and passes
 * each option to the command's callback. The callback gets the ArgumentWalk too, so that taking a
 * value moves the same walk past it. Missing operands and clashes with --closest or --index-only
 * are looked for after the walk, when the order of the options no longer matters, and not at all
 * once help has ended it.
 */
#include "cli/options.h"

#include "cli/help.h"
#include "cli/quoted.h"
#include "cli/taboptiontable.h"
#include "cli/usageerror.h"
#include "cli/values.h"
#include "run/description.h"
#include "run/localpath.h"

#include <functional>
#include <utility>

namespace cli {
namespace {

// One argument "--name" or "--name=value".
struct LongOption {
    QString name; // without "--"
    // Tells "--index=", an empty value that was given, from "--index", whose value is the next
    // argument.
    bool hasInlineValue = false;
    QString inlineValue;
};

// The argument must start with "--", which is cut off unchecked. Only the first "=" separates:
// "--index=a=b" gives the name "index" and the value "a=b".
LongOption splitLongOption(const QString& argument)
{
    LongOption o;
    const QString body = argument.mid(2);
    const qsizetype eq = body.indexOf(QLatin1Char('='));
    if (eq < 0) {
        o.name = body;
    } else {
        o.name = body.left(eq);
        o.hasInlineValue = true;
        o.inlineValue = body.mid(eq + 1);
    }
    return o;
}

// A lone "-" is an operand. "--" passes as an option here, so walkCommand has to deal with it
// before it looks at names.
bool isOption(const QString& argument)
{
    return argument.size() > 1 && argument.startsWith(QLatin1Char('-'));
}

// Walks the arguments of one command. Values always come from "=" or from
// the next argument, whatever it looks like, so that "-15:-5" is a value.
class ArgumentWalk {
public:
    ArgumentWalk(const QString& command, const QStringList& args) : m_command(command), m_args(args) {}

    bool atEnd() const { return m_index >= m_args.size(); }
    // Does not check the end: call only while atEnd() is false. The reference points into the
    // argument list, so it stays good when the walk moves on.
    const QString& next() { return m_args.at(m_index++); }
    bool optionsEnded() const { return m_optionsEnded; }
    void endOptions() { m_optionsEnded = true; }

    // Without an inline value this uses up the next argument, so it may be called only once for
    // each option. Even "--" or "--help" is taken as the value there.
    QString valueOf(const LongOption& o)
    {
        if (o.hasInlineValue)
            return o.inlineValue;
        if (atEnd())
            throw UsageError(QStringLiteral("--") + o.name + QStringLiteral(": missing value"));
        return next();
    }

    void noValue(const LongOption& o) const
    {
        if (o.hasInlineValue) {
            throw UsageError(QStringLiteral("--") + o.name + QStringLiteral(" takes no value"));
        }
    }

    [[noreturn]] void unknown(const QString& argument) const
    {
        throw UsageError(m_command + QStringLiteral(": unknown option ") + quoted(argument));
    }

private:
    QString m_command;
    // Not a copy: the list must outlive the walk.
    const QStringList& m_args;
    qsizetype m_index = 0;
    bool m_optionsEnded = false;
};

const KindWords<OutputFormat> kFormats{{"paths", OutputFormat::Paths},
                                       {"dialog", OutputFormat::Dialog},
                                       {"jsonl", OutputFormat::Jsonl},
                                       {"tsv", OutputFormat::Tsv}};

OutputFormat parseFormat(const QString& option, const QString& value)
{
    return kFormats.kindAt(parseChoice(option, value, kFormats.words()));
}

// The search options that take no value and switch something on.
bool SearchOptions::*searchFlag(const QString& name)
{
    // Each row pairs an option's name with the member it sets, which parseSearch writes through
    // the pointer. "--null" sets the same member as "-0".
    static const std::pair<const char*, bool SearchOptions::*> flags[] = {
        {"explain", &SearchOptions::explain},
        {"stats", &SearchOptions::stats},
        {"reverse", &SearchOptions::reverse},
        {"null", &SearchOptions::nullTerminated},
    };
    for (const auto& [flagName, member] : flags) {
        if (name == QLatin1String(flagName))
            return member;
    }
    // Not an error: parseSearch goes on to the options that take a value.
    return nullptr;
}

// "path", the search order, gives the empty key.
QString parseSortKey(const QString& option, const QString& value)
{
    if (value == QLatin1String("path"))
        return {};
    const QStringList keys = run::numericKeys();
    if (!keys.contains(value)) {
        throw UsageError(option + QStringLiteral(": ") + quoted(value) +
                         QStringLiteral(" is not path or a numeric key of describe --json: ") +
                         keys.join(QStringLiteral(", ")));
    }
    return value;
}

// --closest lists files in its own order, one line or object each.
void checkClosest(const SearchOptions& search)
{
    // 0 is the plain search, which may use every format and order.
    if (search.closest == 0)
        return;
    const auto refuse = [](const QString& why) { throw UsageError(QStringLiteral("--closest: ") + why); };
    if (search.explain)
        refuse(QStringLiteral("cannot be combined with --explain"));
    // --reverse is refused even without --sort, since it would turn the nearest-first order round.
    if (!search.sortKey.isEmpty() || search.reverse) {
        refuse(QStringLiteral("cannot be combined with --sort or --reverse: the nearest come first"));
    }
    if (search.format != OutputFormat::Paths && search.format != OutputFormat::Jsonl) {
        refuse(QStringLiteral("writes --format paths or jsonl only"));
    }
}

template <class Criteria>
const CriterionOption<Criteria>* findOption(const TabOptionTable<Criteria>& tab, const QString& name)
{
    // The result points into the tab's own table. An option without an alias has null there, hence
    // the test before the comparison.
    for (const CriterionOption<Criteria>& o : tab.options) {
        if (name == QLatin1String(o.name) || (o.alias && name == QLatin1String(o.alias)))
            return &o;
    }
    return nullptr;
}

// --no-index and --index FILE, the options that choose the index. True when
// o was one of them.
bool parseIndexOption(const LongOption& o, ArgumentWalk& walk, bool allowOff, run::IndexChoice& choice)
{
    // Where allowOff is false, "--no-index" falls through as not known, and walkCommand then
    // reports it as an unknown option.
    const bool off = o.name == QLatin1String("no-index");
    if (!(off && allowOff) && o.name != QLatin1String("index"))
        return false;
    // Anything but Default means that one of the two was already given. So "--index a --index b"
    // is refused, whereas a repeated --jobs or --format simply takes the last value.
    if (choice.use != run::IndexChoice::Use::Default) {
        throw UsageError(QStringLiteral("--index and --no-index: give at most one, once"));
    }
    if (off) {
        walk.noValue(o);
        choice.use = run::IndexChoice::Use::Off;
        return true;
    }
    const QString file = walk.valueOf(o);
    // Reached by "--index=" as well as by an empty next argument.
    if (file.isEmpty())
        throw UsageError(QStringLiteral("--index: empty FILE"));
    choice.use = run::IndexChoice::Use::File;
    choice.file = run::toLocalPath(file);
    return true;
}

// The arguments of a command that takes operands and long options: the
// operands go to `operands`; "-h" or "--help" gives the command's help
// (made only then: laying it out is a good part of a short run) and ends
// the walk (false); every other long option goes to onOption, which
// returns false for one it does not know, and every other short one to
// onShortOption, if given, likewise.
bool walkCommand(const QString& command, const QStringList& args, const std::function<QString()>& help,
                 CommandLine& out, QStringList& operands,
                 const std::function<bool(const LongOption&, ArgumentWalk&)>& onOption,
                 const std::function<bool(const QString&)>& onShortOption = {})
{
    ArgumentWalk walk(command, args);
    while (!walk.atEnd()) {
        const QString& arg = walk.next();
        // This test comes first, so that after "--" everything is an operand, a file named "-x" or
        // a second "--" included.
        if (walk.optionsEnded() || !isOption(arg)) {
            operands.append(arg);
            continue;
        }
        if (arg == QLatin1String("--")) {
            walk.endOptions();
            continue;
        }
        // Help takes effect when the walk reaches it: a wrong option before it still throws, while
        // anything after it is never looked at.
        if (arg == QLatin1String("-h")) {
            out.action = CommandLine::Action::Help;
            out.helpText = help();
            // The false tells the caller to skip its checks, so that help needs no FOLDER or FILE.
            return false;
        }
        // A value such as "-15:-5" gets here only when no option before it took it, and is then
        // refused as an unknown option. Commands that pass no onShortOption refuse every short
        // option but -h.
        if (!arg.startsWith(QLatin1String("--"))) {
            if (!onShortOption || !onShortOption(arg))
                walk.unknown(arg);
            continue;
        }
        const LongOption o = splitLongOption(arg);
        if (o.name == QLatin1String("help")) {
            walk.noValue(o);
            out.action = CommandLine::Action::Help;
            out.helpText = help();
            return false;
        }
        // An inline value is left out of the message: "--foo=bar" is reported as "--foo".
        if (!onOption(o, walk))
            walk.unknown(o.hasInlineValue ? QStringLiteral("--") + o.name : arg);
    }
    return true;
}

// Parses [--jobs N] [--explain] [-0] [CRITERIA] FOLDER... into `out`.
template <class Criteria>
void parseSearch(const TabOptionTable<Criteria>& tab, Tab which, const QStringList& args, CommandLine& out)
{
    const QString command = QLatin1String(tab.command);
    // Set before the walk, because walkCommand replaces it with Help when help is asked for.
    out.action = CommandLine::Action::Search;
    // Filled option by option and copied to `out` only after the checks have passed.
    Criteria criteria;
    QStringList operands;
    const auto onOption = [&](const LongOption& o, ArgumentWalk& walk) {
        // The options common to all tabs are tried before the tab's table, so a criterion with one
        // of their names would never be reached.
        if (o.name == QLatin1String("jobs")) {
            out.search.jobs = parseJobs(QStringLiteral("--jobs"), walk.valueOf(o));
            return true;
        }
        if (bool SearchOptions::*flag = searchFlag(o.name)) {
            walk.noValue(o);
            out.search.*flag = true;
            return true;
        }
        if (o.name == QLatin1String("format")) {
            out.search.format = parseFormat(QStringLiteral("--format"), walk.valueOf(o));
            return true;
        }
        if (o.name == QLatin1String("sort")) {
            out.search.sortKey = parseSortKey(QStringLiteral("--sort"), walk.valueOf(o));
            return true;
        }
        if (o.name == QLatin1String("closest")) {
            out.search.closest = parseCount(QStringLiteral("--closest"), walk.valueOf(o), kMaxClosest);
            return true;
        }
        if (parseIndexOption(o, walk, true, out.search.index))
            return true;
        if (o.name == QLatin1String("index-only")) {
            walk.noValue(o);
            out.search.indexOnly = true;
            return true;
        }
        const CriterionOption<Criteria>* criterion = findOption(tab, o.name);
        if (!criterion)
            return false;
        // The name goes along as it was typed, so an alias is passed on as the alias and not as
        // the main name.
        criterion->apply(criteria, QStringLiteral("--") + o.name, walk.valueOf(o));
        return true;
    };
    const auto onShortOption = [&](const QString& arg) {
        if (arg != QLatin1String("-0"))
            return false;
        out.search.nullTerminated = true;
        return true;
    };
    if (!walkCommand(
            command, args, [which] { return searchHelp(which); }, out, operands, onOption, onShortOption))
        return;
    if (operands.isEmpty())
        throw UsageError(command + QStringLiteral(": missing FOLDER"));
    // A tab may have no check. It runs on the complete criteria, as it could not judge them
    // halfway through the walk.
    if (tab.check)
        tab.check(criteria);
    checkClosest(out.search);
    // --index FILE goes with --index-only; only --no-index contradicts it, in whichever order the
    // two came.
    if (out.search.indexOnly && out.search.index.use == run::IndexChoice::Use::Off)
        throw UsageError(QStringLiteral("--index-only and --no-index: give at most one"));
    // The type of the record stored here is what later says which tab is searched; `which` serves
    // only the help text.
    out.search.criteria = criteria;
    out.search.folders = operands;
}

void parseIndex(const QStringList& args, CommandLine& out)
{
    const QString command = QStringLiteral("index");
    out.action = CommandLine::Action::Index;
    // The operands go straight into the folders of `out`. `run` is false when help ended the walk.
    const bool run = walkCommand(
        command, args, indexHelp, out, out.index.folders, [&](const LongOption& o, ArgumentWalk& walk) {
            if (o.name == QLatin1String("jobs")) {
                out.index.jobs = parseJobs(QStringLiteral("--jobs"), walk.valueOf(o));
                return true;
            }
            // The false makes --no-index unknown to this command, which exists to write an index.
            return parseIndexOption(o, walk, false, out.index.index);
        });
    if (run && out.index.folders.isEmpty())
        throw UsageError(command + QStringLiteral(": missing FOLDER"));
}

void parseDescribe(const QStringList& args, CommandLine& out)
{
    const QString command = QStringLiteral("describe");
    out.action = CommandLine::Action::Describe;
    const bool run = walkCommand(command, args, describeHelp, out, out.describe.files,
                                 [&](const LongOption& o, ArgumentWalk& walk) {
                                     if (o.name != QLatin1String("json"))
                                         return false;
                                     walk.noValue(o);
                                     out.describe.json = true;
                                     return true;
                                 });
    if (run && out.describe.files.isEmpty())
        throw UsageError(command + QStringLiteral(": missing FILE"));
}

} // namespace

CommandLine parseCommandLine(const QStringList& arguments)
{
    CommandLine out;
    if (arguments.isEmpty())
        throw UsageError(QStringLiteral("missing command; try 'vxpsearch --help'"));
    const QString& command = arguments.first();
    const QStringList rest = arguments.mid(1);
    if (command == QLatin1String("--help") || command == QLatin1String("-h") ||
        command == QLatin1String("help")) {
        out.action = CommandLine::Action::Help;
        out.helpText = programHelp();
        // "vxpsearch help photo" as a spelling of "vxpsearch photo --help".
        if (command == QLatin1String("help") && !rest.isEmpty()) {
            // Parses "photo --help" in place of "help photo", so each command's help has one
            // source, and an unknown word throws as it would by itself. Only the first word after
            // "help" counts.
            const CommandLine sub = parseCommandLine({rest.first(), QStringLiteral("--help")});
            out.helpText = sub.helpText;
        }
        return out;
    }
    if (command == QLatin1String("--version")) {
        out.action = CommandLine::Action::Version;
        return out;
    }
    // The names of the searches come from their tables; the Tab value passed beside each must
    // belong to the same table, or --help would show another tab's text.
    if (command == QLatin1String(advancedTab().command)) {
        parseSearch(advancedTab(), Tab::Advanced, rest, out);
    } else if (command == QLatin1String(telescopeTab().command)) {
        parseSearch(telescopeTab(), Tab::Telescope, rest, out);
    } else if (command == QLatin1String(photoTab().command)) {
        parseSearch(photoTab(), Tab::Photo, rest, out);
    } else if (command == QLatin1String(microTab().command)) {
        parseSearch(microTab(), Tab::Micro, rest, out);
    } else if (command == QLatin1String("index")) {
        parseIndex(rest, out);
    } else if (command == QLatin1String("describe")) {
        parseDescribe(rest, out);
    } else if (command == QLatin1String("draw")) {
        out.draw = parseDrawArguments(rest);
        // The draw parser knows nothing of actions and reports help as a flag, which is turned
        // into the Help action here.
        out.action = out.draw.help ? CommandLine::Action::Help : CommandLine::Action::Draw;
        if (out.draw.help)
            out.helpText = drawHelp();
    } else if (isOption(command)) {
        throw UsageError(QStringLiteral("unknown option ") + quoted(command));
    } else {
        throw UsageError(QStringLiteral("unknown command ") + quoted(command));
    }
    return out;
}

} // namespace cli
