#include "run/indexonly.h"

#include <sys/stat.h>

#include <algorithm>
#include <vector>
#include <cstdio>
#include <limits>
#include <utility>

#include "index/factindex.h"
#include "index/indexlocation.h"
#include "index/searchcolumns.h"
#include "run/indexsession.h"

namespace run {

namespace {

std::string runIndexFirst(const std::string& folder)
{
    return "; run 'vxpsearch index " + folder + "' first";
}

} // namespace

IndexOnlySearch::IndexOnlySearch(const std::string& folder, const IndexChoice& choice) : m_folder(folder)
{
    const std::optional<std::string> file = chosenFile(choice);
    if (!file)
        throw IndexOnlyRefused("no index: neither XDG_CACHE_HOME nor HOME is set");
    m_file = *file;
    const std::optional<std::string> key = fileindex::folderKey(folder);
    if (!key)
        throw IndexOnlyRefused("'" + folder + "': no such folder");
    m_key = *key;
    // Asking must not leave an empty database behind.
    struct stat st {};
    if (::stat(m_file.c_str(), &st) != 0)
        throw IndexOnlyRefused("there is no index " + m_file + runIndexFirst(folder));
    std::string problem, notice;
    m_index = fileindex::FactIndex::openToRead(m_file, scanKeyOrder(), problem, notice);
    if (!m_index)
        throw IndexOnlyRefused(problem);
    // A read-only index answers as well as any; only a rebuilt one is news.
    if (!notice.empty() && !m_index->readOnly())
        std::fprintf(stderr, "vxpsearch: %s\n", notice.c_str());
    // Rows below a folder that no search ever listed whole are a partial
    // picture: answering from them would leave files out without a word.
    const std::optional<std::int64_t> refreshed = m_index->refreshedAt(m_key);
    if (!refreshed)
        throw IndexOnlyRefused("index " + m_file + " has never been brought up to date for " + folder +
                               runIndexFirst(folder));
    m_refreshedNs = *refreshed;
}

IndexOnlySearch::~IndexOnlySearch() = default;

void IndexOnlySearch::run(
    const NotingTest& test,
    const std::function<void(int index, const std::string& path, const FileResult&)>& onResult,
    const std::function<void(int count)>& onListed, const std::optional<search::Criteria>& matching)
{
    const std::optional<fileindex::RowFilter> filter =
        matching ? fileindex::rowFilter(*matching) : std::nullopt;
    const fileindex::RowFilter* only = filter ? &*filter : nullptr;
    if (onListed) {
        const std::int64_t count = m_index->countBelow(m_key, only);
        onListed(static_cast<int>(std::min<std::int64_t>(count, std::numeric_limits<int>::max())));
    }
    int i = 0;
    m_index->forEachBelow(
        m_key,
        [&](std::string_view key, fileindex::Row* row) {
            std::string path = m_folder;
            path += key.substr(m_key.size());
            onResult(i++, path, resultOfRow(row, test));
        },
        only);
}

FileResult IndexOnlySearch::resultOfRow(fileindex::Row* row, const NotingTest& test) const
{
    if (row)
        return resultOf(loadedFrom(std::move(*row)), test);
    FileResult result;
    result.outcome = FileOutcome::Failed;
    result.message =
        QString::fromStdString("the index's row of this file cannot be read" + runIndexFirst(m_folder));
    return result;
}

int IndexOnlySearch::runInParts(
    const NotingTest& test, int threads, int inHand,
    const std::function<void(int slot, const std::string& path, const FileResult&)>& onResult,
    const std::function<void(int slot)>& done, const std::optional<search::Criteria>& matching,
    const std::function<bool(int slot, const std::string& path, std::string_view message)>& onMessage)
{
    const std::optional<fileindex::RowFilter> filter =
        matching ? fileindex::rowFilter(*matching) : std::nullopt;
    // Counted by slot, each on its own line of the cache: a count of all on
    // every thread went from processor to processor at every row. A slot's
    // count is added up as it is done, on the calling thread.
    struct alignas(64) Count {
        int rows = 0;
    };
    std::vector<Count> counts(static_cast<std::size_t>(std::max(inHand, 1)));
    int rows = 0;
    m_index->forEachBelowInParts(
        m_key,
        [&](int slot, std::string_view key, fileindex::Row* row) {
            // One path a thread, its room used again row after row.
            thread_local std::string path;
            path.assign(m_folder);
            path += key.substr(m_key.size());
            ++counts[static_cast<std::size_t>(slot)].rows;
            if (row && row->message && onMessage && onMessage(slot, path, *row->message))
                return;
            onResult(slot, path, resultOfRow(row, test));
        },
        [&](int slot) {
            rows += std::exchange(counts[static_cast<std::size_t>(slot)].rows, 0);
            done(slot);
        },
        threads, inHand, filter ? &*filter : nullptr);
    return rows;
}

} // namespace run
