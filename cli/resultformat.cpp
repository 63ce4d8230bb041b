#include "cli/resultformat.h"

#include "run/localpath.h"
#include "run/rankingtest.h"
#include "run/resultline.h"
#include "search/match.h"

#include <QDir>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>

#include <any>
#include <cstring>
#include <string>

namespace cli {
namespace {

// Kept by the plain search's test, or by the ranking test that the dialog
// format's search runs.
const run::FileDescription* descriptionOf(const run::FileResult& result)
{
    if (const run::Nearness* n = run::nearnessOf(result))
        return n->description ? &*n->description : nullptr;
    return std::any_cast<run::FileDescription>(&result.notes);
}

// The path as the scan listed it: FOLDER and "/" and the names below it.
// Where FOLDER already ends in a separator ("q/", "/"), the second one is
// dropped, as find does.
QString writtenPath(const QString& folder, const QString& path)
{
    if (folder.endsWith(QLatin1Char('/')) && path.size() > folder.size() && path.startsWith(folder) &&
        path.at(folder.size()) == QLatin1Char('/')) {
        return folder + path.mid(folder.size() + 1);
    }
    return path;
}

// What --explain says of a file after its path: "match", the first
// criterion that rejected it, "skipped: not coaxial" or the reader's
// message.
QString explanation(const run::FileResult& result)
{
    switch (result.outcome) {
        case run::FileOutcome::Matched:
        case run::FileOutcome::NotMatched:
            return QString::fromStdString(search::describe(result.verdict));
        case run::FileOutcome::NotCoaxial:
            return QStringLiteral("skipped: not coaxial");
        case run::FileOutcome::Failed:
            return result.message;
    }
    return {};
}

// The verdict of a file in a word or two, for the structured formats.
QString verdictWord(run::FileOutcome outcome)
{
    switch (outcome) {
        case run::FileOutcome::Matched:
            return QStringLiteral("match");
        case run::FileOutcome::NotMatched:
            return QStringLiteral("rejected");
        case run::FileOutcome::NotCoaxial:
            return QStringLiteral("not coaxial");
        case run::FileOutcome::Failed:
            return QStringLiteral("unreadable");
    }
    return {};
}

// An unreadable file on standard error, "PATH: MESSAGE", for the formats
// whose standard output holds only records of files.
QByteArray errorLine(const QString& shownPath, const run::FileResult& result)
{
    return recordBytes(shownPath + QStringLiteral(": ") + result.message);
}

// The description a record shows: what the worker gathered, or for a file
// it has none of, the path alone (and the reader's message, or that the
// system is not coaxial).
run::FileDescription recordDescription(const QString& shownPath, const run::FileResult& result)
{
    run::FileDescription d;
    if (const run::FileDescription* kept = descriptionOf(result))
        d = *kept;
    d.path = shownPath;
    if (result.outcome == run::FileOutcome::Failed)
        d.error = result.message;
    return d;
}

QJsonObject jsonRecord(const run::FileDescription& d, const run::FileResult& result, bool explain)
{
    QJsonObject o = run::describeObject(d);
    // A decentred system is not tested, but its coaxial flag is known.
    if (result.outcome == run::FileOutcome::NotCoaxial) {
        o[QStringLiteral("coaxial")] = false;
        o[QStringLiteral("error")] = QJsonValue();
    }
    if (explain) {
        o[QStringLiteral("verdict")] = verdictWord(result.outcome);
        o[QStringLiteral("reason")] = explanation(result);
    }
    return o;
}

// A value as a TSV cell: numbers as JSON writes them, null as an empty
// cell.
QString tsvValue(const QJsonValue& v)
{
    switch (v.type()) {
        case QJsonValue::Bool:
            return v.toBool() ? QStringLiteral("true") : QStringLiteral("false");
        case QJsonValue::Double:
            return QString::number(v.toDouble(), 'g', QLocale::FloatingPointShortest);
        case QJsonValue::String:
            return tsvCell(v.toString());
        default:
            return {};
    }
}

QByteArray tsvRecord(const run::FileDescription& d, const run::FileResult& result, bool explain)
{
    QStringList cells{tsvCell(d.path)};
    for (const QString& key : tsvKeys())
        cells.append(tsvValue(run::describeValue(d, key)));
    if (explain)
        cells << verdictWord(result.outcome) << tsvCell(explanation(result));
    return recordBytes(cells.join(QLatin1Char('\t')));
}

} // namespace

QByteArray recordBytes(const QString& text)
{
    return QByteArray::fromStdString(run::toLocalPath(text));
}

const QStringList& tsvKeys()
{
    static const QStringList keys{
        QStringLiteral("title"),
        QStringLiteral("objectFinite"),
        QStringLiteral("imageFinite"),
        QStringLiteral("afocal"),
        QStringLiteral("backFocalLength"),
        QStringLiteral("frontFocalLength"),
        QStringLiteral("magnification"),
        QStringLiteral("fNumber"),
        QStringLiteral("entrancePupilDiameter"),
        QStringLiteral("fieldAngle"),
        QStringLiteral("fieldSize"),
        QStringLiteral("stopKind"),
        QStringLiteral("aperture"),
        QStringLiteral("lensCount"),
        QStringLiteral("axialLength"),
        QStringLiteral("minWavelength"),
        QStringLiteral("maxWavelength"),
    };
    return keys;
}

QString tsvCell(const QString& text)
{
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        switch (c.unicode()) {
            case '\\':
                out += QStringLiteral("\\\\");
                break;
            case '\t':
                out += QStringLiteral("\\t");
                break;
            case '\n':
                out += QStringLiteral("\\n");
                break;
            case '\r':
                out += QStringLiteral("\\r");
                break;
            default:
                out += c;
        }
    }
    return out;
}

ResultFormat::ResultFormat(const SearchOptions& options)
    : m_format(options.format), m_explain(options.explain), m_sortKey(options.sortKey)
{
    setFolder(options.folders.value(0));
}

void ResultFormat::setFolder(const QString& folder)
{
    m_folder = folder;
    m_folderBytes = run::toLocalPath(folder);
    m_folderExact = run::fromLocalPath(m_folderBytes) == folder;
}

// writtenPath on bytes: the listed path is the folder's bytes and the names
// below it, and a name's bytes decode and encode back unchanged. Where the
// folder ends in '/', the names' own '/' after it is left out.
std::optional<std::string_view> ResultFormat::writtenTail(const std::string& path) const
{
    const std::string& folder = m_folderBytes;
    if (!folder.empty() && folder.back() == '/' && path.size() > folder.size() &&
        path.compare(0, folder.size(), folder) == 0 && path[folder.size()] == '/')
        return std::string_view(path).substr(folder.size() + 1);
    return std::nullopt;
}

QByteArray ResultFormat::writtenBytes(const std::string& path) const
{
    const std::optional<std::string_view> tail = writtenTail(path);
    if (!tail)
        return QByteArray(path.data(), static_cast<qsizetype>(path.size()));
    QByteArray bytes;
    bytes.reserve(static_cast<qsizetype>(m_folderBytes.size() + tail->size()));
    bytes.append(m_folderBytes.data(), static_cast<qsizetype>(m_folderBytes.size()));
    bytes.append(tail->data(), static_cast<qsizetype>(tail->size()));
    return bytes;
}

void ResultFormat::appendWritten(std::string& to, const std::string& path) const
{
    const std::optional<std::string_view> tail = writtenTail(path);
    if (!tail) {
        to += path;
        return;
    }
    to += m_folderBytes;
    to += *tail;
}

QString ResultFormat::shownPath(const QString& path) const
{
    return m_format == OutputFormat::Dialog ? QDir::cleanPath(path) : writtenPath(m_folder, path);
}

ResultWriter::Records ResultFormat::recordKind() const
{
    return m_format == OutputFormat::Jsonl || m_format == OutputFormat::Tsv ? ResultWriter::Records::Escaped
                                                                            : ResultWriter::Records::Text;
}

bool ResultFormat::needsDescriptions() const
{
    return m_format == OutputFormat::Jsonl || m_format == OutputFormat::Tsv || !m_sortKey.isEmpty();
}

QByteArray ResultFormat::header() const
{
    if (m_format != OutputFormat::Tsv)
        return {};
    QStringList names{QStringLiteral("path")};
    names += tsvKeys();
    if (m_explain)
        names << QStringLiteral("verdict") << QStringLiteral("reason");
    return recordBytes(names.join(QLatin1Char('\t')));
}

RecordText ResultFormat::record(const std::string& path, const run::FileResult& result) const
{
    const bool failed = result.outcome == run::FileOutcome::Failed;
    const bool matched = result.outcome == run::FileOutcome::Matched;
    if (!m_explain && !matched && !failed)
        return {};
    // The common case, on the thread every result goes through: the path's
    // bytes, without decoding it to text and encoding it back.
    if (!m_explain && matched && m_format == OutputFormat::Paths && m_folderExact)
        return {writtenBytes(path), {}};
    // So is a reader's message on standard error, the path's bytes put
    // before the message's.
    if (!m_explain && failed && m_format != OutputFormat::Dialog && m_folderExact) {
        QByteArray line = writtenBytes(path);
        line += ": ";
        line += run::toLocalPath(result.message);
        return {{}, line};
    }
    const QString shown = shownPath(run::fromLocalPath(path));
    if (m_explain && (m_format == OutputFormat::Paths || m_format == OutputFormat::Dialog)) {
        return {recordBytes(shown + QStringLiteral(": ") + explanation(result)), {}};
    }
    if (!m_explain && failed && m_format != OutputFormat::Dialog)
        return {{}, errorLine(shown, result)};
    if (!m_explain && !matched && !failed)
        return {};
    switch (m_format) {
        case OutputFormat::Paths:
            return {recordBytes(shown), {}};
        case OutputFormat::Dialog:
            return {recordBytes(run::resultLine(path, result).chopped(1)), {}};
        case OutputFormat::Jsonl:
            return {
                run::jsonText(QJsonDocument(jsonRecord(recordDescription(shown, result), result, m_explain))
                                  .toJson(QJsonDocument::Compact)),
                {}};
        case OutputFormat::Tsv:
            return {tsvRecord(recordDescription(shown, result), result, m_explain), {}};
    }
    return {};
}

bool ResultFormat::appendMessage(std::string& to, const std::string& path, std::string_view message) const
{
    if (m_explain || m_format == OutputFormat::Dialog || !m_folderExact)
        return false;
    // A tree's messages are a few texts, each of them many times over: the
    // last that decoded back is known to.
    thread_local std::string decoding;
    if (message != decoding) {
        if (!run::decodesBack(message))
            return false;
        decoding.assign(message);
    }
    appendWritten(to, path);
    to += ": ";
    to += message;
    return true;
}

bool ResultFormat::appendRecord(std::string& to, const std::string& path, const run::FileResult& result) const
{
    if (m_explain || m_format != OutputFormat::Paths || !m_folderExact)
        return false;
    // The record record() gives, for the outcomes it gives one for alike.
    if (result.outcome == run::FileOutcome::Matched)
        appendWritten(to, path);
    return result.outcome != run::FileOutcome::Failed;
}

RecordText ResultFormat::folderError(const run::FolderError& error) const
{
    if (m_format == OutputFormat::Dialog)
        return {recordBytes(run::folderErrorLine(error).chopped(1)), {}};
    return {{},
            recordBytes(shownPath(run::fromLocalPath(error.path)) + QStringLiteral(": cannot open folder: ") +
                        QString::fromLocal8Bit(std::strerror(error.error)))};
}

std::optional<double> ResultFormat::sortValue(const run::FileResult& result) const
{
    const run::FileDescription* d = descriptionOf(result);
    if (!d || m_sortKey.isEmpty())
        return std::nullopt;
    const QJsonValue v = run::describeValue(*d, m_sortKey);
    if (!v.isDouble())
        return std::nullopt;
    return v.toDouble();
}

} // namespace cli
