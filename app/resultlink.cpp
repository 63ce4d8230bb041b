#include "resultlink.h"

#include <QTextBlock>
#include <QTextBlockUserData>

#include <utility>

#include "displaypath.h"
#include "run/filesearch.h"
#include "run/localpath.h"
#include "run/resultline.h"
#include "run/runending.h"

namespace {

// The block owns it and deletes it with the line.
class ResultLinkData : public QTextBlockUserData {
public:
    explicit ResultLinkData(const ResultLink& link) : link(link) {}
    const ResultLink link;
};

} // namespace

namespace {

// text as the box shows it, linked to path: the line begins with the
// shown path where it names the file; only that part is shown otherwise,
// never the message after it.
ResultBoxLines linkedLines(const std::string& path, QString text, const QString& message)
{
    ResultBoxLines out;
    out.text = std::move(text);
    const QString cleaned = run::shownPath(path);
    if (out.text.startsWith(cleaned))
        out.text.replace(0, cleaned.size(), displayPath(cleaned));
    out.link.link.path = run::fromLocalPath(path);
    out.link.link.message = message;
    out.link.lines = static_cast<int>(out.text.count(QLatin1Char('\n')));
    return out;
}

} // namespace

ResultBoxLines resultBoxLines(const std::string& path, const run::FileResult& result)
{
    // Every file of a run goes through here on the one thread that delivers
    // the results: its path is decoded and cleaned once.
    if (!run::hasResultLine(result))
        return {};
    ResultBoxLines out;
    out.link.link.path = run::fromLocalPath(path);
    out.text = run::resultLine(displayPath(run::shownPath(out.link.link.path)), result);
    if (result.outcome == run::FileOutcome::Failed)
        out.link.link.message = result.message;
    out.link.lines = static_cast<int>(out.text.count(QLatin1Char('\n')));
    return out;
}

ResultBoxLines resultBoxLines(const run::NearDesign& design)
{
    return linkedLines(design.path, design.line, {});
}

void setResultLink(QTextBlock block, const ResultLink& link)
{
    if (block.isValid())
        block.setUserData(new ResultLinkData(link));
}

const ResultLink* resultLinkOf(const QTextBlock& block)
{
    const auto* data = dynamic_cast<const ResultLinkData*>(block.userData());
    return data ? &data->link : nullptr;
}
