#include "resultlink.h"

#include <QTextBlock>
#include <QTextBlockUserData>
#include <QTextDocument>

#include <algorithm>
#include <iterator>
#include <utility>

#include "displaypath.h"
#include "run/filesearch.h"
#include "run/localpath.h"
#include "run/resultline.h"
#include "run/runending.h"

namespace {

// The block owns it and deletes it with its lines.
class BoxLinesData : public QTextBlockUserData {
public:
    explicit BoxLinesData(std::vector<BoxLine> lines) : lines(std::move(lines)) {}
    std::vector<BoxLine> lines;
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
    // Every file of a run with a line goes through here, on the worker that
    // searched it: its path is decoded and cleaned once.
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

void setBoxLines(QTextBlock block, std::vector<BoxLine> lines)
{
    if (block.isValid())
        block.setUserData(lines.empty() ? nullptr : new BoxLinesData(std::move(lines)));
}

std::vector<BoxLine>* boxLinesOf(const QTextBlock& block)
{
    auto* data = dynamic_cast<BoxLinesData*>(block.userData());
    return data ? &data->lines : nullptr;
}

bool boxLineAt(const QTextDocument* document, int position, BoxLineSpan& span)
{
    const QTextBlock block = document->findBlock(position);
    const std::vector<BoxLine>* lines = boxLinesOf(block);
    if (!lines)
        return false;
    const int at = position - block.position();
    const auto after = std::upper_bound(lines->begin(), lines->end(), at,
                                        [](int a, const BoxLine& l) { return a < l.start; });
    if (after == lines->begin())
        return false;
    span.start = block.position() + std::prev(after)->start;
    span.end = block.position() + (after == lines->end() ? block.length() : after->start);
    span.link = &std::prev(after)->link;
    return true;
}

const ResultLink* resultLinkAt(const QTextDocument* document, int position)
{
    BoxLineSpan span;
    if (!boxLineAt(document, position, span))
        return nullptr;
    return span.link->path.isEmpty() ? nullptr : span.link;
}
