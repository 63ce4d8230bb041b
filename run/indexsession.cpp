#include "run/indexsession.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <system_error>
#include <utility>

#include "index/filestamp.h"
#include "io/pathat.h"
#include "io/projectreader.h"
#include "index/indexlocation.h"
#include "run/descriptorwait.h"
#include "run/filescan.h"
#include "run/scanorder.h"

namespace run {

namespace {

// Whether this user could open the file for reading now. A row holds what
// the file gives whoever reads it; one who may not read it gets the
// reader's message instead, as without the index. A row this user wrote
// proves it: any change of the file's permissions since moves its change
// time. A row of another user's (a shared index) is checked.
bool readable(const std::string& local, const fileindex::Row& row)
{
    static const uid_t user = ::geteuid();
    if (row.readerUid == user)
        return true;
    const io::PathAt at(local);
    return at.error() == 0 && ::faccessat(at.folder(), at.name(), R_OK, AT_EACCESS) == 0;
}

// Whether a failure to load says something about the file's bytes, rather
// than about opening it (permissions, a file that went away, the process's
// limits): only then may it stand for the file in a row.
bool opensNow(const std::string& local)
{
    const io::PathAt at(local);
    if (at.error() != 0)
        return false;
    const int fd = ::openat(at.folder(), at.name(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0)
        return false;
    ::close(fd);
    return true;
}

} // namespace

std::optional<std::string> chosenFile(const IndexChoice& choice)
{
    switch (choice.use) {
        case IndexChoice::Use::Off:
            return std::nullopt;
        case IndexChoice::Use::File:
            return choice.file;
        case IndexChoice::Use::Default:
            break;
    }
    return fileindex::defaultIndexFile();
}

fileindex::KeyOrder scanKeyOrder()
{
    return {scanOrderKey, scanOrderFolderKey};
}

LoadedFile loadedFrom(fileindex::Row&& row)
{
    LoadedFile loaded;
    if (row.message)
        loaded.message = QString::fromUtf8(*row.message);
    else
        loaded.facts = std::move(row.facts);
    return loaded;
}

IndexSession::IndexSession(const std::string& folder, const IndexChoice& choice)
    : m_folder(folder), m_choice(choice), m_startedNs(fileindex::nowNs())
{
    static std::atomic<std::uint64_t> sessions{0};
    m_id = ++sessions;
    const std::optional<std::string> file = chosenFile(choice);
    if (!file)
        return;
    const std::optional<std::string> key = fileindex::folderKey(m_folder);
    if (!key)
        return; // the scan reports a folder that cannot be searched
    m_key = *key;
    std::string problem, notice;
    m_index = fileindex::FactIndex::open(*file, scanKeyOrder(), problem, notice);
    if (!m_index) {
        warn(problem + "; searching without it");
        return;
    }
    if (!notice.empty())
        warn(notice);
    m_slots = std::make_unique<LookupSlot[]>(lookupSlots);
    // Before anything below the folder is counted: what is counted then
    // holds at the end only if no other connection commits meanwhile.
    m_markBefore = m_index->othersCommitMark();
    // A tree the index has no row of (a first search) is read without
    // looking up each file: reading a file is never wrong, and rows another
    // search writes meanwhile only save work.
    try {
        m_lookupsWorth = m_index->anyBelow(m_key);
    } catch (const std::exception&) {
        m_lookupsWorth = true;
    }
    m_spare = std::make_unique<SpareDescriptors>([this] { shedLookups(); });
    if (!m_lookupsWorth) {
        m_rowsBefore = 0; // nothing to count, and nothing to drop at the end
    } else if (!m_index->readOnly()) {
        try {
            m_counter = std::thread([this] {
                try {
                    m_rowsBefore = m_index->countBelowApart(m_key);
                } catch (const std::exception&) {
                }
            });
        } catch (const std::system_error&) {
            // No thread: the rows are counted at the end instead.
        }
    }
}

IndexSession::~IndexSession()
{
    awaitCount();
    m_spare.reset();
    m_slots.reset();
}

void IndexSession::awaitCount()
{
    if (m_counter.joinable())
        m_counter.join();
}

void IndexSession::warn(const std::string& what)
{
    if (m_warned.exchange(true))
        return;
    std::fprintf(stderr, "vxpsearch: %s\n", what.c_str());
}

IndexSession::LookupSlot* IndexSession::claimSlot()
{
    if (m_lookupsShed.load(std::memory_order_acquire))
        return nullptr;
    // Where this thread found a free slot last time.
    thread_local std::size_t hint = 0;
    for (std::size_t k = 0; k < lookupSlots; ++k) {
        const std::size_t i = (hint + k) % lookupSlots;
        if (!m_slots[i].busy.exchange(true, std::memory_order_acquire)) {
            hint = i;
            return &m_slots[i];
        }
    }
    return nullptr;
}

void IndexSession::releaseSlot(LookupSlot* slot)
{
    // A lookup in use while they were shed is closed as soon as it is done.
    if (m_lookupsShed.load(std::memory_order_acquire))
        slot->lookup.reset();
    slot->busy.store(false, std::memory_order_release);
}

void IndexSession::shedLookups()
{
    m_lookupsShed.store(true, std::memory_order_release);
    for (std::size_t i = 0; i < lookupSlots; ++i) {
        LookupSlot& slot = m_slots[i];
        if (!slot.busy.exchange(true, std::memory_order_acquire)) {
            slot.lookup.reset();
            slot.busy.store(false, std::memory_order_release);
        }
    }
}

ListingOptions IndexSession::listingOptions()
{
    ListingOptions options;
    if (wantsStamps()) {
        options.folderOrd = scanOrderFolderKey(m_key);
        options.stamps = true;
    }
    return options;
}

void IndexSession::prepare(std::vector<ListedFile>& files, std::vector<Found>& found)
{
    // Kept from one run to the next with their strings, which are then
    // filled again without allocating.
    if (found.size() < files.size())
        found.resize(files.size());
    for (Found& f : found) {
        f.looked = false;
        f.row.reset();
    }
    if (!wantsStamps() || files.empty())
        return;
    if (!files.front().stamped)
        stampFiles(files);
    LookupSlot* slot = claimSlot();
    if (!slot)
        return;
    if (!slot->lookup && !m_lookupsShed.load(std::memory_order_acquire))
        slot->lookup = m_index->lookup();
    if (slot->lookup) {
        thread_local std::vector<std::string_view> ords;
        ords.clear();
        for (std::size_t i = 0; i < files.size(); ++i) {
            if (files[i].ord.empty())
                orderKeyInto(files[i].path, found[i].ord);
            else
                found[i].ord = files[i].ord;
            ords.push_back(found[i].ord);
        }
        const bool looked = slot->lookup->findRun(
            ords, [&](std::size_t i, fileindex::Row&& row) { found[i].row = std::move(row); });
        for (std::size_t i = 0; i < files.size(); ++i) {
            found[i].looked = looked;
            if (!looked)
                found[i].row.reset();
        }
    }
    releaseSlot(slot);
}

FileResult IndexSession::searchFile(io::ProjectReader& reader, const ListedFile& file, const NotingTest& test,
                                    Found* found)
{
    const std::string& local = file.path;
    if (!m_index) {
        ++m_read;
        return resultOf(loadFile(reader, local), test);
    }
    // The file's order key: prepare's, the scan's, or made here.
    std::string ownOrd;
    const std::string* ord = found && found->looked ? &found->ord : file.ord.empty() ? nullptr : &file.ord;
    if (!ord) {
        orderKeyInto(local, ownOrd);
        ord = &ownOrd;
    }
    // Taken before the file is looked at, so that any change after it shows
    // in the file's times as later than the row.
    const std::int64_t now = file.stamped ? file.stampedNs : fileindex::nowNs();
    // With no row to look up (a first search) the stamp is that of the file
    // the reader opens: the file whose bytes the row then holds, without a
    // stat of its own.
    const bool stampWhenRead = !file.stamped && !m_lookupsWorth;
    std::optional<fileindex::FileStamp> stamp = file.stamped    ? file.stamp
                                                : stampWhenRead ? std::nullopt
                                                                : fileindex::stampOf(local);
    if (stamp && m_lookupsWorth) {
        std::optional<fileindex::Row> ownRow;
        std::optional<fileindex::Row>* row = &ownRow;
        if (found && found->looked) {
            row = &found->row;
        } else if (LookupSlot* slot = claimSlot()) {
            if (!slot->lookup && !m_lookupsShed.load(std::memory_order_acquire))
                slot->lookup = m_index->lookup();
            if (slot->lookup)
                ownRow = slot->lookup->findOrdered(*ord);
            releaseSlot(slot);
        }
        if (*row)
            ++m_found;
        if (*row && (*row)->stamp == *stamp && fileindex::settled(*stamp, (*row)->writtenNs) &&
            readable(local, **row)) {
            ++m_reused;
            return resultOf(loadedFrom(std::move(**row)), test);
        }
    }
    ++m_read;
    const LoadedFile loaded = loadFile(reader, local);
    if (stampWhenRead) {
        if (const std::optional<struct stat>& opened = reader.lastOpened())
            stamp = fileindex::stampFrom(*opened);
    }
    // A file the reader opened failed on its bytes, if it failed.
    if (stamp && !m_index->readOnly() && (!loaded.message || stampWhenRead || opensNow(local))) {
        static const uid_t user = ::geteuid();
        fileindex::Row row{*stamp, now, user, std::nullopt, {}};
        if (loaded.message)
            row.message = loaded.message->toStdString();
        else
            row.facts = loaded.facts;
        // The listed path is the folder as given and the part below it.
        m_index->store(m_key + local.substr(std::min(m_folder.size(), local.size())), std::string(*ord),
                       std::move(row));
        ++m_stored;
    }
    return resultOf(loaded, test);
}

void IndexSession::orderKeyInto(const std::string& local, std::string& ord) const
{
    // The listed path is the folder as given and the part below it; the key
    // is the folder's key and that part.
    const std::string_view below = std::string_view(local).substr(std::min(m_folder.size(), local.size()));
    const std::size_t slash = below.rfind('/');
    if (slash == std::string_view::npos) {
        ord = scanOrderKey(m_key + std::string(below));
        return;
    }
    // The files of a folder come to a worker in runs: its folder's part of
    // the key is made once per run, not once per file.
    struct Folder {
        std::uint64_t session = 0;
        std::string local;
        std::string ord;
    };
    thread_local Folder last;
    const std::string_view folder = std::string_view(local).substr(0, local.size() - below.size() + slash);
    if (last.session != m_id || last.local != folder) {
        last.session = m_id;
        last.local.assign(folder);
        last.ord = scanOrderFolderKey(m_key + std::string(below.substr(0, slash)));
    }
    scanOrderKeyIn(ord, last.ord, below.substr(slash + 1));
}

void IndexSession::finish()
{
    IndexReport report;
    report.read = m_read;
    report.used = m_index != nullptr;
    if (m_index)
        try {
            if (const std::optional<std::string> problem = m_index->flush()) {
                warn("index " + m_index->file() + " cannot be written (" + *problem +
                     "); searching without it");
            } else if (!m_index->readOnly()) {
                // Rows of files no longer listed show as more rows than the files
                // that have one; only then is the tree listed again to find them.
                // Counted as the search began, every row then is either one a
                // listed file found or one to drop, as long as this search alone
                // wrote since: its own rows are of files it had looked up. A row
                // another search or vxpsearch index writes meanwhile for a new
                // file is found without having been counted and would hide the
                // row of a file that is gone, so then the rows are counted now.
                // The answer, the drop and the folder's mark are one write: no
                // other writer's row comes between them, and one that began its
                // listing before this search is kept out once the mark is there.
                awaitCount();
                const auto rowsLeftOver = [&] {
                    const bool alone = m_markBefore && m_index->othersCommitMark() == m_markBefore;
                    return (alone && m_rowsBefore) ? *m_rowsBefore > m_found
                                                   : m_index->countBelow(m_key) > m_reused + m_stored;
                };
                const fileindex::FactIndex::Ending ending = m_index->endListing(
                    m_key, m_startedNs, rowsLeftOver,
                    [&](const std::function<void(const std::string&)>& keep) {
                        scanFiles(m_folder, [&](const std::string& local) {
                            keep(m_key + local.substr(std::min(m_folder.size(), local.size())));
                        });
                    });
                report.dropped = ending.dropped;
                if (m_choice.forQueries)
                    m_index->indexForQueries();
                // A new index that another search or index run put in place
                // first leaves this one's rows unwritten, with no word: that
                // index is as right as this one would have been.
                bool lost = false;
                if (const std::optional<std::string> problem = m_index->complete(lost))
                    warn("index " + m_index->file() + " cannot be made (" + *problem +
                         "); searching without it");
                else {
                    report.upToDate = !lost;
                    report.lost = lost;
                }
            }
        } catch (const std::exception& e) {
            warn("index " + m_index->file() + ": " + e.what());
        }
    report.reused = m_reused;
    if (m_choice.report)
        *m_choice.report = report;
}

} // namespace run
