#pragma once
// What a search writes for each file in the format chosen with --format,
// with or without --explain: the text for standard output and the text for
// standard error, one file at a time.
//
//   paths   the path of each matching file; unreadable files on standard
//           error
//   dialog  the dialog's result text: matching paths and the reader's
//           messages, in one stream, closed as the dialog's box is
//           (cli/dialogending.h)
//   jsonl   one JSON object per matching file, the keys of describe --json;
//           unreadable files on standard error
//   tsv     a header line, then one row per matching file: the path and
//           the main characteristics; unreadable files on standard error
//
// With --explain every file has its record: a line with its verdict for
// paths and dialog, and the keys "verdict" and "reason" in jsonl and tsv.
//
// A path is FOLDER as written followed by the names below it, never cleaned
// (with links, "s/../m.vxp" and "m.vxp" can be different files), and keeps
// the bytes of its name; the dialog format shows it cleaned, as the dialog
// does. Records come without their terminator, which ResultWriter adds.

#include "cli/options.h"
#include "cli/resultwriter.h"
#include "run/description.h"
#include "run/filesearch.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>
#include <string>

namespace cli {

struct RecordText {
    QByteArray out; // a record for standard output; empty for none
    QByteArray err; // a message for standard error (ResultWriter::message); empty for none
};

class ResultFormat {
public:
    // For the options' first folder.
    explicit ResultFormat(const SearchOptions& options);

    // Whether each tested file's characteristics must be gathered (a
    // FileDescription in the result's notes) for the format or the order.
    bool needsDescriptions() const;

    // Written once before the records: the TSV header, empty otherwise.
    QByteArray header() const;

    // How records are shown on a terminal: jsonl and tsv escape their own
    // backslashes, so only the control characters are left to escape.
    ResultWriter::Records recordKind() const;

    // The record of one file, with its path as listed.
    RecordText record(const std::string& path, const run::FileResult& result) const;
    // The message record() gives a file the reader rejected with `message`
    // (UTF-8, as the index keeps it), appended to `to` without decoding it,
    // where it is the path's bytes and the message's; false, and nothing
    // appended, where it is not.
    bool appendMessage(std::string& to, const std::string& path, std::string_view message) const;
    // The record record() gives the file's result, appended to `to` without
    // its terminator, where it is the path's bytes or none: true then, with
    // nothing appended for none; false, and nothing appended, where it is
    // another or there is a message.
    bool appendRecord(std::string& to, const std::string& path, const run::FileResult& result) const;

    // What a folder that could not be read gives: its dialog line for the
    // dialog format, otherwise "PATH: cannot open folder: REASON" for
    // standard error.
    RecordText folderError(const run::FolderError& error) const;

    // The folder of the records that follow, as written (several FOLDER
    // arguments are searched in turn).
    void setFolder(const QString& folder);

    // The value a record is ordered by: the sort key's number, nothing when
    // the file has none (unreadable, not tested, or not computable).
    std::optional<double> sortValue(const run::FileResult& result) const;

    // The path a record shows for a file listed as path.
    QString shownPath(const QString& path) const;

private:
    // shownPath's bytes in the paths format, made from the listed bytes
    // without decoding them; only for a folder whose bytes decode to it.
    QByteArray writtenBytes(const std::string& path) const;
    void appendWritten(std::string& to, const std::string& path) const;
    // What writtenBytes puts after the folder's bytes; none where it is the
    // path as listed.
    std::optional<std::string_view> writtenTail(const std::string& path) const;

    OutputFormat m_format;
    QString m_folder;           // as written: the one being searched
    std::string m_folderBytes;  // m_folder as the search opens it
    bool m_folderExact = false; // m_folderBytes decodes to m_folder
    bool m_explain;
    QString m_sortKey;
};

// Text as a record is written out: UTF-8, and a name's bytes as they are.
QByteArray recordBytes(const QString& text);

// The columns of the TSV format after the path: keys of describe --json.
const QStringList& tsvKeys();

// A TSV cell: backslash, tab, line feed and carriage return written as \\,
// \t, \n and \r, so that a cell never splits a row.
QString tsvCell(const QString& text);

} // namespace cli
