#include "resultlink.h"

#include <QDir>
#include <QTextBlock>
#include <QTextBlockUserData>

#include "displaypath.h"
#include "run/filesearch.h"

namespace {

// The block owns it and deletes it with the line.
class ResultLinkData : public QTextBlockUserData {
 public:
  explicit ResultLinkData(const ResultLink& link) : link(link) {}
  const ResultLink link;
};

}  // namespace

ResultBoxLines resultBoxLines(const QString& path, const run::FileResult& result) {
  ResultBoxLines out;
  out.text = run::resultLine(path, result);
  if (out.text.isEmpty()) return out;
  // The line begins with the cleaned path where it names the file; only
  // that part is shown otherwise, never the message after it.
  const QString cleaned = QDir::cleanPath(path);
  if (out.text.startsWith(cleaned)) out.text.replace(0, cleaned.size(), displayPath(cleaned));
  out.link.link.path = path;
  if (result.outcome == run::FileOutcome::Failed) out.link.link.message = result.line;
  out.link.lines = static_cast<int>(out.text.count(QLatin1Char('\n')));
  return out;
}

void setResultLink(QTextBlock block, const ResultLink& link) {
  if (block.isValid()) block.setUserData(new ResultLinkData(link));
}

const ResultLink* resultLinkOf(const QTextBlock& block) {
  const auto* data = dynamic_cast<const ResultLinkData*>(block.userData());
  return data ? &data->link : nullptr;
}
