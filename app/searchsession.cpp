#include "searchsession.h"

#include <memory>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "run/localpath.h"
#include "run/rankingtest.h"
#include "run/resultline.h"
#include "runtexts.h"
#include "search/nearest.h"

namespace {

// A batch of a run's files as the session takes it: their lines and links
// made on the worker that searched them (a path decoded and cleaned costs
// about as much as the file's search when the index answers), so that the
// run's thread only moves ready pieces under its lock, once per batch.
class SessionBatch : public run::ResultBatch {
public:
    // A file that did not match and may be among the nearest designs.
    struct Candidate {
        std::string path;
        run::FileResult result;
    };

    void add(int index, const std::string& path, run::FileResult& result) override
    {
        if (m_first < 0)
            m_first = index;
        m_outcomes.push_back(result.outcome);
        ResultBoxLines lines = resultBoxLines(path, result);
        if (!lines.text.isEmpty()) {
            m_text += lines.text;
            m_links.append(std::move(lines.link));
        }
        m_textEnds.push_back(m_text.size());
        m_linkEnds.push_back(m_links.size());
        // Only the batch's nearest can be among the run's: the others are
        // dropped here, on the worker.
        if (result.outcome == run::FileOutcome::NotMatched) {
            if (const run::Nearness* n = run::nearnessOf(result); n && m_nearest.keeps(n->distance, index))
                m_nearest.offer(n->distance, index, Candidate{path, std::move(result)});
        }
    }

    int first() const { return m_first; }
    run::FileOutcome outcome(int k) const { return m_outcomes[static_cast<std::size_t>(k)]; }
    // The text and links of the files from .. to - 1; the whole batch's
    // are moved out.
    QString takeText(int from, int to)
    {
        if (from == 0 && to == count())
            return std::exchange(m_text, QString());
        const qsizetype begin = from == 0 ? 0 : m_textEnds[static_cast<std::size_t>(from - 1)];
        return m_text.sliced(begin, m_textEnds[static_cast<std::size_t>(to - 1)] - begin);
    }
    QList<LinkedLines> takeLinks(int from, int to)
    {
        if (from == 0 && to == count())
            return std::exchange(m_links, {});
        const qsizetype begin = from == 0 ? 0 : m_linkEnds[static_cast<std::size_t>(from - 1)];
        return m_links.sliced(begin, m_linkEnds[static_cast<std::size_t>(to - 1)] - begin);
    }
    std::vector<search::Nearest<Candidate>::Entry> takeNearest() { return m_nearest.take(); }

private:
    int count() const { return static_cast<int>(m_outcomes.size()); }

    int m_first = -1; // the index of the batch's first file
    std::vector<run::FileOutcome> m_outcomes;
    QString m_text;
    QList<LinkedLines> m_links;
    std::vector<qsizetype> m_textEnds; // [k]: where file k's text ends
    std::vector<qsizetype> m_linkEnds; // [k]: the links up to file k's last
    search::Nearest<Candidate> m_nearest{run::kNearestShown};
};

} // namespace

SearchSession::SearchSession(const QString& folder, run::NotingTest test, int jobs)
    : m_folder(folder), m_test(std::move(test)), m_jobs(jobs)
{
}

SearchSession::~SearchSession()
{
    if (!m_thread.joinable())
        return;
    requestStop();
    m_thread.join();
}

void SearchSession::start()
{
    if (m_thread.joinable())
        return;
    try {
        m_thread = std::thread([this] { run(); });
    } catch (const std::system_error& e) {
        // No thread for the run (a process limit): it ends at once, saying so.
        std::lock_guard lock(m_mutex);
        m_failure = runtexts::failureLine(e);
        m_finished = true;
    }
}

void SearchSession::requestStop()
{
    m_stop = true;
}

SearchSession::Batch SearchSession::take()
{
    std::lock_guard lock(m_mutex);
    Batch batch;
    batch.text = std::exchange(m_pending, QString());
    batch.links = std::exchange(m_pendingLinks, QList<LinkedLines>());
    batch.counts = m_counts;
    batch.total = m_total;
    batch.finished = m_finished;
    if (m_finished) {
        batch.nearest = std::exchange(m_nearestLines, {});
        batch.failure = m_failure;
    }
    return batch;
}

void SearchSession::run()
{
    run::BatchOutput output;
    output.make = [] { return std::make_unique<SessionBatch>(); };
    output.deliver = [this](run::ResultBatch& made, int from, int to) {
        auto& batch = static_cast<SessionBatch&>(made);
        // The nearest of a batch with all of it: a run that shows them went
        // through every file.
        if (from == 0) {
            for (auto& entry : batch.takeNearest())
                m_nearest.add(static_cast<int>(entry.order), entry.item.path, entry.item.result);
        }
        QString text = batch.takeText(from, to);
        QList<LinkedLines> links = batch.takeLinks(from, to);
        std::lock_guard lock(m_mutex);
        for (int k = from; k < to; ++k) {
            ++m_counts.searched;
            switch (batch.outcome(k)) {
                case run::FileOutcome::Matched:
                    ++m_counts.matched;
                    break;
                case run::FileOutcome::Failed:
                    ++m_counts.unreadable;
                    break;
                case run::FileOutcome::NotMatched:
                case run::FileOutcome::NotCoaxial:
                    break;
            }
            if (batch.outcome(k) != run::FileOutcome::NotCoaxial)
                m_counts.progress = batch.first() + k + 1;
        }
        if (m_pending.isEmpty())
            m_pending = std::move(text);
        else
            m_pending += text;
        if (m_pendingLinks.isEmpty())
            m_pendingLinks = std::move(links);
        else
            m_pendingLinks.append(std::move(links));
    };
    const auto onListed = [this](int count) {
        std::lock_guard lock(m_mutex);
        m_total = count;
    };
    // A folder that cannot be read has its line at its place; it stands for
    // no file.
    const auto onFolderError = [this](const run::FolderError& error) {
        const QString line = run::folderErrorLine(error);
        std::lock_guard lock(m_mutex);
        m_pending += line;
        m_pendingLinks.append(LinkedLines{ResultLink{}, 1});
    };
    try {
        run::searchFolderBatches(run::toLocalPath(m_folder), m_test, m_jobs, output, onListed, &m_stop, {},
                                 onFolderError);
    } catch (const std::exception& e) {
        // Only what the run itself cannot go on after (no descriptor or no
        // memory left): the line that says so ends the text.
        std::lock_guard lock(m_mutex);
        m_failure = runtexts::failureLine(e);
        m_finished = true;
        return;
    }
    std::lock_guard lock(m_mutex);
    if (m_counts.matched == 0) {
        for (const run::NearDesign& design : m_nearest.take())
            m_nearestLines.append(resultBoxLines(design));
    }
    m_finished = true;
}
