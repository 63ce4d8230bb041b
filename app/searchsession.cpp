#include "searchsession.h"

#include <system_error>
#include <string>
#include <utility>

#include "run/localpath.h"
#include "run/resultline.h"
#include "runtexts.h"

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
    const auto onResult = [this](int index, const std::string& path, const run::FileResult& result) {
        const ResultBoxLines lines = resultBoxLines(path, result);
        std::lock_guard lock(m_mutex);
        ++m_counts.searched;
        if (!lines.text.isEmpty()) {
            m_pending += lines.text;
            m_pendingLinks.append(lines.link);
        }
        switch (result.outcome) {
            case run::FileOutcome::Matched:
                ++m_counts.matched;
                break;
            case run::FileOutcome::Failed:
                ++m_counts.unreadable;
                break;
            case run::FileOutcome::NotMatched:
                m_nearest.add(index, path, result);
                break;
            case run::FileOutcome::NotCoaxial:
                break;
        }
        if (result.outcome != run::FileOutcome::NotCoaxial)
            m_counts.progress = index + 1;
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
        run::searchFolder(run::toLocalPath(m_folder), m_test, m_jobs, onResult, onListed, &m_stop, {},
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
