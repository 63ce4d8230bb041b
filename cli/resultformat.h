#pragma once
// What a search writes for each file in the format chosen with --format,
// with or without --explain: the text for standard output and the text for
// standard error, one file at a time.
//
//   paths   the path of each matching file; unreadable files on standard
//           error
//   dialog  the dialog's result text: matching paths and the reader's
//           messages, in one stream
//   jsonl   one JSON object per matching file, the keys of describe --json;
//           unreadable files on standard error
//   tsv     a header line, then one row per matching file: the path and
//           the main characteristics; unreadable files on standard error
//
// With --explain every file has its record: a line with its verdict for
// paths and dialog, and the keys "verdict" and "reason" in jsonl and tsv.

#include "cli/options.h"
#include "run/description.h"
#include "run/filesearch.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>

namespace cli {

struct RecordText {
  QByteArray out;  // standard output; may be empty
  QByteArray err;  // standard error; may be empty
};

class ResultFormat {
public:
  explicit ResultFormat(const SearchOptions& options);

  // Whether each tested file's characteristics must be gathered (a
  // FileDescription in the result's notes) for the format or the order.
  bool needsDescriptions() const;

  // Written once before the records: the TSV header, empty otherwise.
  QByteArray header() const;

  // The record of one file, with its path as listed.
  RecordText record(const QString& path, const run::FileResult& result) const;

  // The value a record is ordered by: the sort key's number, nothing when
  // the file has none (unreadable, not tested, or not computable).
  std::optional<double> sortValue(const run::FileResult& result) const;

private:
  OutputFormat m_format;
  bool m_explain;
  QString m_sortKey;
};

// The columns of the TSV format after the path: keys of describe --json.
const QStringList& tsvKeys();

// A TSV cell: backslash, tab, line feed and carriage return written as \\,
// \t, \n and \r, so that a cell never splits a row.
QString tsvCell(const QString& text);

}  // namespace cli
