#include "run/filesearch.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <exception>
#include <memory>
#include <mutex>
#include <new>
#include <optional>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "io/projectreader.h"
#include "run/cp1251.h"
#include "run/descriptorwait.h"
#include "run/filescan.h"
#include "run/indexsession.h"
#include "run/loadsystem.h"
#include "search/facts.h"
#include "vexa/osystem.h"

namespace run {
namespace {

// A file's text as makeText makes it, into text given back empty first: the
// texts of a run are made one after another in one record.
void fillText(const MakeText& makeText, const std::string& path, const FileResult& result, ResultText& text)
{
    text.err.clear();
    text.out.clear();
    text.matched = result.outcome == FileOutcome::Matched;
    makeText(path, result, text);
}

FileResult testFile(io::ProjectReader& reader, const std::string& path, const NotingTest& test);

// Finished results per worker that may wait for delivery. Enough to keep the
// workers busy when one file is slow or one worker loses its CPU for a
// while, and independent of the number of files. Files the index answers
// take a few microseconds each: with 256, the workers waited for room behind
// a batch whose worker had lost its CPU.
constexpr int kWindowPerWorker = 512;
// The same where the workers make each result's text: a slot is then a flag
// and a pointer, not a whole result, and the workers ran out of room behind
// a batch whose worker had lost its CPU for a few milliseconds while the
// others filled 512 each.
constexpr int kTextWindowPerWorker = 2048;
// The calling thread is woken for this many results in a row, and wakes the
// workers waiting for room whenever delivery passes a multiple of it: at
// most half the window, so that a full window always wakes both.
constexpr int kWakeRunPerWorker = kWindowPerWorker / 2;

// Files a worker claims at once, so that the workers take the shared lock
// once per few files, not once per file.
constexpr int kClaimBatch = 4;
// The most, when many files are listed and waiting. The index answers a
// file in a few microseconds, and workers that came back for more every
// 32 files queued on the shared lock and slept on it.
constexpr int kMaxClaimBatch = 64;

// Workers list more folders while fewer paths than this wait: enough to
// keep every worker fed while folders are being listed, small against any
// list. With 512, workers that the index answers quickly ran out of paths
// while a folder of a few hundred files was being listed, and slept.
constexpr std::size_t kScanAhead = 4096;
// Folders that may be listed at once, or listed and waiting for their turn
// in scan order, per worker.
constexpr int kFoldersAheadPerWorker = 2;

// Files the run on the calling thread searches at a time.
constexpr std::size_t kRunInTurn = 64;

// How often a calling thread that waits for results looks at the caller's
// stop flag: nothing wakes it when the flag is set from outside.
constexpr std::chrono::milliseconds kStopPoll{10};

bool stopRequested(const std::atomic<bool>* stop)
{
    return stop && stop->load(std::memory_order_relaxed);
}

// Workers claim files in scan order and park each result in a ring of
// `window` slots; the calling thread takes them out in scan order. A worker
// may claim file i only once file i - window has been taken out, so at most
// `window` results are parked at any time and slot i % window is always
// free. The calling thread takes a run of up to a window out at once, so
// the workers may be up to two windows ahead of the file being delivered.
//
// The list grows while the run goes on: the workers themselves list the
// folders, several side by side, into a bounded queue that they take from,
// in scan order whichever listing finishes first (see FolderScan), and the
// run ends once the scan has finished and every listed file is delivered.
// A worker that lists a folder starts more workers, up to jobs, while fewer
// run than there are files listed and folders waiting to be listed.
//
// Why no thread waits for ever. There is one lock; nobody waits or calls
// out (listing, loading, onResult) while holding it, except that a wait
// releases it. Each of the three waits ends by a wake-up that is certain to
// come:
// - The calling thread waits (m_resultReady) for m_wakeRun results (at
//   most half a window) in a row, or for every result once the list is
//   complete, and with a stop flag for no longer than kStopPoll at a time.
//   A worker never waits between claiming files and parking their results, so the
//   files claimed ahead of delivery all get parked; with room in the window
//   the workers claim more until the window is full or the list complete,
//   and either satisfies the wait. Whoever parks a result or completes the
//   list tests the wait's condition under the lock and wakes the caller.
// - A worker waits for room (m_spaceFree) only with a whole window claimed
//   ahead of delivery. The calling thread wakes these workers, all at once,
//   whenever delivery passes a multiple of m_wakeRun; a full window always
//   ends with such a pass, since the results in it all get parked and the
//   calling thread then takes out m_wakeRun or more.
// - A worker waits for paths (m_pathsListed) only when no listed path is
//   left unclaimed and no folder may be listed now: every folder still to
//   enter is then claimed by another worker, listing it or waiting in scan
//   order for one that is. A worker that has listed a folder goes on to
//   claim, and wakes as many waiting workers as there are new paths and
//   folders to list, or all of them once the list is complete.
// Stopping wakes every wait, and every wait tests m_stop first.
class ParallelRun {
public:
    // makeText, if given, makes each result's text on its worker
    // (deliverText); batchOutput, if given instead, each batch of results
    // (deliverBatches).
    ParallelRun(const std::string& folder, const NotingTest& test, int jobs, IndexSession* session,
                const MakeText* makeText = nullptr, const BatchOutput* batchOutput = nullptr)
        : m_scan(folder), m_test(test), m_session(session), m_makeText(makeText), m_batchOutput(batchOutput),
          m_jobs(jobs), m_window(jobs * (makeText || batchOutput ? kTextWindowPerWorker : kWindowPerWorker)),
          m_wakeRun(jobs * kWakeRunPerWorker), m_foldersAhead(jobs * kFoldersAheadPerWorker),
          m_done(static_cast<std::size_t>(m_window)),
          m_slots(makeText || batchOutput ? 0 : static_cast<std::size_t>(m_window)),
          m_batches(makeText ? static_cast<std::size_t>(m_window) : 0),
          m_madeBatches(batchOutput ? static_cast<std::size_t>(m_window) : 0)
    {
        m_threads.reserve(static_cast<std::size_t>(jobs));
        // The first worker lists the folder and starts the others as it finds
        // work for them.
        std::lock_guard lock(m_mutex);
        startWorker();
    }

    // Whether the first worker could be made; if not, the run is left to the
    // calling thread.
    bool started()
    {
        std::lock_guard lock(m_mutex);
        return !m_threads.empty();
    }

    ParallelRun(const ParallelRun&) = delete;
    ParallelRun& operator=(const ParallelRun&) = delete;

    // Also reached when onResult throws: the workers stop after their current
    // file or folder and are joined before the exception leaves.
    ~ParallelRun() { stopAndJoin(); }

    // onListed(count) is called once, on the calling thread, as soon as the
    // list is known to be complete.
    // Returns early once *stop is set; the destructor then stops the workers.
    void deliver(const std::function<void(int, const std::string&, const FileResult&)>& onResult,
                 const std::function<void(int count)>& onListed, const std::atomic<bool>* stop,
                 const std::function<void(const FolderError&)>& onFolderError)
    {
        deliverSlots(
            [&](int index, const auto& foldersUpTo) {
                foldersUpTo(index);
                Slot& slot = slotOf(index);
                if (slot.error)
                    std::rethrow_exception(slot.error);
                onResult(index, slot.path, slot.result);
                slot = Slot{};
                doneAt(index) = 0;
                return 1;
            },
            onListed, stop, onFolderError);
    }

    // As deliver, for a run made with makeText: the texts of its workers'
    // batches, each written in as few pieces as the folder errors and
    // messages among them allow.
    TextRun deliverText(const TextOutput& output, const std::function<void(int count)>& onListed,
                        const std::atomic<bool>* stop,
                        const std::function<void(const FolderError&)>& onFolderError)
    {
        TextRun delivered;
        deliverSlots(
            [&](int index, const auto& foldersUpTo) {
                const std::unique_ptr<BatchText> taken = std::move(m_batches[at(index)]);
                const BatchText& batch = *taken;
                std::size_t written = 0;
                const auto writeUpTo = [&](std::size_t end) {
                    if (end > written)
                        output.records(std::string_view(batch.out).substr(written, end - written));
                    written = end;
                };
                auto message = batch.messages.begin();
                for (int k = 0; k < batch.count; ++k) {
                    const bool error = k == batch.errorAt;
                    const bool messageHere = message != batch.messages.end() && message->first == k;
                    if (error || messageHere || foldersUpTo.pendingUpTo(index + k)) {
                        writeUpTo(k == 0 ? 0 : batch.ends[static_cast<std::size_t>(k - 1)]);
                        foldersUpTo(index + k);
                        if (error) {
                            delivered.files = index + k;
                            std::rethrow_exception(batch.error);
                        }
                        for (; message != batch.messages.end() && message->first == k; ++message)
                            output.message(message->second);
                    }
                }
                writeUpTo(batch.out.size());
                for (int k = 0; k < batch.count; ++k)
                    doneAt(index + k) = 0;
                delivered.matched = delivered.matched || batch.matched;
                delivered.files = index + batch.count;
                return batch.count;
            },
            onListed, stop, onFolderError);
        return delivered;
    }

    // As deliver, for a run made with batchOutput: each batch passed on
    // whole, or in parts where folder errors stand among its files.
    void deliverBatches(const std::function<void(int count)>& onListed, const std::atomic<bool>* stop,
                        const std::function<void(const FolderError&)>& onFolderError)
    {
        deliverSlots(
            [&](int index, const auto& foldersUpTo) {
                const std::unique_ptr<MadeBatch> taken = std::move(m_madeBatches[at(index)]);
                const MadeBatch& batch = *taken;
                int passed = 0;
                const auto passUpTo = [&](int end) {
                    if (end > passed)
                        m_batchOutput->deliver(*batch.made, passed, end);
                    passed = end;
                };
                for (int k = 0; k < batch.count; ++k) {
                    const bool error = k == batch.errorAt;
                    if (error || foldersUpTo.pendingUpTo(index + k)) {
                        passUpTo(k);
                        foldersUpTo(index + k);
                        if (error)
                            std::rethrow_exception(batch.error);
                    }
                }
                passUpTo(batch.count);
                for (int k = 0; k < batch.count; ++k)
                    doneAt(index + k) = 0;
                return batch.count;
            },
            onListed, stop, onFolderError);
    }

private:
    // With batchOutput, what the worker of a batch of files made of them,
    // held at the place of the batch's first file.
    struct MadeBatch {
        int count = 0; // files in the batch
        std::unique_ptr<ResultBatch> made;
        int errorAt = -1;         // the first file whose search threw, if any
        std::exception_ptr error; // what it threw
    };

    // With makeText, what the worker of a batch of files made of them, held
    // at the place of the batch's first file.
    struct BatchText {
        int count = 0;                 // files in the batch
        std::string out;               // their records, one after the other
        std::vector<std::size_t> ends; // ends[k]: where file k's record ends in out
        // (k, message): written before file k's record, in this order.
        std::vector<std::pair<int, std::string>> messages;
        bool matched = false;
        int errorAt = -1;         // the first file whose search threw, if any
        std::exception_ptr error; // what it threw
    };

    // A folder's listed files in the queue, as the listing made them: a
    // claim takes a part of them without moving a file under the lock.
    struct QueuedRun {
        std::vector<ListedFile> files;
        std::size_t next = 0; // the first not yet claimed
    };
    struct ClaimedPart {
        std::shared_ptr<QueuedRun> run;
        std::size_t from = 0;
        std::size_t count = 0;
    };

    // A file's result, without makeText.
    struct Slot {
        std::string path;
        FileResult result;
        std::exception_ptr error; // anything searchFile itself does not catch
    };

    // The folder errors due before a file, passed on by deliverSlots.
    struct FoldersUpTo {
        std::vector<std::pair<int, FolderError>>::iterator& next;
        std::vector<std::pair<int, FolderError>>::iterator end;
        const std::function<void(const FolderError&)>& onFolderError;
        bool pendingUpTo(int index) const { return next != end && next->first <= index; }
        void operator()(int index) const
        {
            for (; next != end && next->first <= index; ++next) {
                if (onFolderError)
                    onFolderError(next->second);
            }
        }
    };

    // handle(index, foldersUpTo) passes on the file at index and the files
    // after it that came with it, with the folder errors before each, leaves
    // their slots empty, and returns how many it passed on.
    template <typename Handle>
    void deliverSlots(const Handle& handle, const std::function<void(int count)>& onListed,
                      const std::atomic<bool>* stop,
                      const std::function<void(const FolderError&)>& onFolderError)
    {
        bool listedReported = false;
        std::vector<std::pair<int, FolderError>> folderErrors;
        for (int next = 0;;) {
            folderErrors.clear();
            std::exception_ptr scanError;
            bool complete = false;
            int listed = 0;
            int run = 0;
            {
                std::unique_lock lock(m_mutex);
                if (!doneAt(next) && !(m_listComplete && next >= m_listed)) {
                    // Woken for a run of results rather than for each: a wake-up per
                    // file costs more than the file when the workers are many.
                    m_callerWaiting = true;
                    if (stop) {
                        while (!m_resultReady.wait_for(lock, kStopPoll, [&] { return callerMayGoOn(); })) {
                            if (stopRequested(stop))
                                return;
                        }
                    } else {
                        m_resultReady.wait(lock, [&] { return callerMayGoOn(); });
                    }
                    m_callerWaiting = false;
                }
                if (stopRequested(stop))
                    return;
                complete = m_listComplete;
                listed = m_listed;
                // The slots of this run are the calling thread's until m_delivered
                // passes them: no worker claims their files' successors before. They
                // are read and emptied without the lock, which the workers would
                // otherwise queue on for every result.
                run = m_readyRun;
                // The folders that could not be read before the files of the run and
                // right after them.
                while (!m_folderErrors.empty() && m_folderErrors.front().first <= next + run) {
                    folderErrors.push_back(std::move(m_folderErrors.front()));
                    m_folderErrors.pop_front();
                }
                if (run == 0)
                    scanError = m_scanError;
            }
            if (complete && !listedReported) {
                listedReported = true;
                if (onListed)
                    onListed(listed);
            }
            auto folderError = folderErrors.begin();
            const FoldersUpTo foldersUpTo{folderError, folderErrors.end(), onFolderError};
            // The slots are handed back a part at a time, so that the workers fill
            // the window while this thread writes the rest of the run.
            const int part = std::max(1, m_wakeRun / 4);
            for (int done = 0; done < run;) {
                // A worker's batch is handed over whole, so a part may run past
                // its size; the run itself always ends where a batch does.
                int count = 0;
                while (count < part && done + count < run) {
                    const int n = handle(next, foldersUpTo);
                    next += n;
                    count += n;
                }
                done += count;
                bool wakeWorkers = false;
                {
                    std::lock_guard lock(m_mutex);
                    const int before = m_delivered;
                    m_delivered += count;
                    m_readyRun -= count;
                    // Workers that found the window full wake together once half of
                    // it is free again: a wake-up per file costs each worker a system
                    // call and a context switch per file, and the run stops scaling.
                    wakeWorkers = m_windowWaiters > 0 && before / m_wakeRun != m_delivered / m_wakeRun;
                }
                if (wakeWorkers)
                    m_spaceFree.notify_all();
            }
            foldersUpTo(next);
            if (scanError)
                std::rethrow_exception(scanError);
            if (run == 0)
                return;
            if (stopRequested(stop))
                return;
        }
    }

    void stopAndJoin()
    {
        {
            std::lock_guard lock(m_mutex);
            m_stop = true; // from here on no worker starts another
        }
        m_spaceFree.notify_all();
        m_pathsListed.notify_all();
        for (std::thread& t : m_threads)
            t.join();
        m_threads.clear();
    }

    // With m_mutex held: starts workers, up to m_jobs, until as many run as
    // there are files listed and folders waiting to be listed.
    void startWorkers()
    {
        const int wanted = std::min(m_jobs, m_listed + m_scan.unclaimed());
        while (!m_stop && static_cast<int>(m_threads.size()) < wanted && startWorker()) {
        }
    }

    // With m_mutex held: one more worker. A thread that cannot be made (a
    // process or memory limit) leaves the run to those that run, and no
    // more are tried.
    bool startWorker()
    {
        try {
            m_threads.emplace_back([this] { work(); });
            return true;
        } catch (const std::system_error&) {
        } catch (const std::bad_alloc&) {
        }
        m_jobs = static_cast<int>(m_threads.size());
        return false;
    }

    std::size_t at(int index) const { return static_cast<std::size_t>(index % m_window); }
    Slot& slotOf(int index) { return m_slots[at(index)]; }
    unsigned char& doneAt(int index) { return m_done[at(index)]; }

    // With m_mutex held: enough results in a row are ready, or all that will
    // ever come. Half the window, so that the workers never run out of room
    // while the calling thread sleeps.
    bool callerMayGoOn() const
    {
        return m_readyRun >= m_wakeRun || (m_listComplete && m_delivered + m_readyRun >= m_listed);
    }

    // With m_mutex held: the files listed and not yet claimed.
    std::size_t unclaimed() const { return static_cast<std::size_t>(m_listed - m_claimed); }

    // With m_mutex held: where the next count listed files are, taken off
    // the queue.
    void claimParts(int count, std::vector<ClaimedPart>& parts)
    {
        for (std::size_t left = static_cast<std::size_t>(count); left > 0;) {
            std::shared_ptr<QueuedRun>& run = m_queue.front();
            const std::size_t n = std::min(left, run->files.size() - run->next);
            parts.push_back({run, run->next, n});
            run->next += n;
            left -= n;
            if (run->next == run->files.size())
                m_queue.pop_front(); // its claimer holds it
        }
    }

    // With m_mutex held: a folder to list, if paths are running low and one
    // may be listed now.
    FolderScan::Folder* folderToList()
    {
        if (m_listComplete || m_stop || unclaimed() >= kScanAhead)
            return nullptr;
        return m_scan.claim(m_foldersAhead);
    }

    // Lists a claimed folder, unlocked so that the other workers go on, and
    // hands the paths that are now next in scan order over. Called and left
    // with the lock held.
    void listFolder(std::unique_lock<std::mutex>& lock, FolderScan::Folder& folder)
    {
        lock.unlock();
        std::exception_ptr error;
        try {
            FolderScan::listFolder(folder);
        } catch (...) {
            error = std::current_exception();
        }
        lock.lock();
        if (m_listComplete)
            return; // ended by another worker's error
        int added = 0;
        if (!error) {
            try {
                std::vector<std::pair<std::size_t, FolderError>> errors;
                m_newRuns.clear();
                m_scan.finish(folder, m_newRuns, &errors);
                for (std::vector<ListedFile>& files : m_newRuns) {
                    added += static_cast<int>(files.size());
                    m_queue.push_back(std::make_shared<QueuedRun>(QueuedRun{std::move(files), 0}));
                }
                for (auto& [position, folderError] : errors)
                    m_folderErrors.emplace_back(m_listed + static_cast<int>(position),
                                                std::move(folderError));
            } catch (...) {
                error = std::current_exception();
            }
        }
        m_listed += added;
        if (error || m_scan.done()) {
            m_listComplete = true;
            m_scanError = error;
        }
        const bool wakeCaller = m_listComplete && m_callerWaiting && callerMayGoOn();
        // As many waiting workers as there are new paths and folders for;
        // waking the others would only send them back to sleep. The end of the
        // list wakes them all.
        if (m_hungryWorkers > 0) {
            const int work = added + (unclaimed() < kScanAhead ? m_scan.claimable(m_foldersAhead) : 0);
            if (m_listComplete || m_hungryWorkers <= work) {
                m_pathsListed.notify_all();
            } else {
                for (int k = 0; k < work; ++k)
                    m_pathsListed.notify_one();
            }
        }
        if (wakeCaller)
            m_resultReady.notify_one();
        if (!m_scanError)
            startWorkers();
    }

    void work()
    {
        io::ProjectReader reader;
        std::vector<ListedFile> files;
        std::vector<ClaimedPart> parts;         // where the claimed files are
        std::vector<IndexSession::Found> found; // their rows, when the index has them
        int first = 0;                          // the files claimed are first .. first + files.size() - 1
        int finished = 0;                       // of them, searched and parked, not yet marked done
        for (;;) {
            bool wakeCaller = false;
            {
                // One lock per batch of files: their results are marked done as the
                // next batch is claimed.
                std::unique_lock lock(m_mutex);
                if (finished > 0) {
                    for (int k = 0; k < finished; ++k)
                        doneAt(first + k) = 1;
                    finished = 0;
                    while (m_delivered + m_readyRun < m_claimed && doneAt(m_delivered + m_readyRun))
                        ++m_readyRun;
                    wakeCaller = m_callerWaiting && callerMayGoOn();
                }
                if (wakeCaller)
                    m_resultReady.notify_one();
                // A worker waits either for room in the window, woken by the calling
                // thread, or for paths; with no path left it lists a folder if one
                // may be listed.
                for (;;) {
                    if (m_stop || (m_listComplete && m_claimed >= m_listed))
                        return;
                    if (m_claimed >= m_delivered + m_window) {
                        ++m_windowWaiters;
                        m_spaceFree.wait(lock);
                        --m_windowWaiters;
                    } else if (FolderScan::Folder* folder = folderToList()) {
                        // Listing ahead keeps the others fed. It comes before the claim:
                        // files claimed and held while their worker lists a folder
                        // would hold up the delivery of every file after them.
                        listFolder(lock, *folder);
                    } else if (m_claimed < m_listed) {
                        break;
                    } else {
                        ++m_hungryWorkers;
                        m_pathsListed.wait(lock);
                        --m_hungryWorkers;
                    }
                }
                first = m_claimed;
                // A fair share of the listed files once there are many: files the
                // index answers take a few microseconds each, and workers that
                // came back for four at a time queued on this lock.
                const int share =
                    std::clamp((m_listed - m_claimed) / (2 * m_jobs), kClaimBatch, kMaxClaimBatch);
                const int count = std::min({share, m_delivered + m_window - m_claimed, m_listed - m_claimed});
                m_claimed += count;
                claimParts(count, parts);
            }
            // The claimed files are this worker's alone: they are moved out of
            // their runs without the lock, which every worker waits for.
            files.clear();
            for (ClaimedPart& part : parts) {
                for (std::size_t k = part.from; k < part.from + part.count; ++k)
                    files.push_back(std::move(part.run->files[k]));
                part.run.reset(); // the last of a run frees it, here too
            }
            parts.clear();
            // Each claimed file's slot is this worker's until it is marked done:
            // slot i is free once file i - window was delivered, which the claim
            // waited for, and nobody else looks at it before it is done.
            // The claimed files are in scan order, which is the index's: their
            // rows come in one pass through it. Their stamps are taken here,
            // not as their folder is listed: the folders are handed on in scan
            // order, and a listing that took them held up the next.
            if (m_session)
                m_session->prepare(files, found);
            if (m_makeText) {
                searchToText(reader, files, found, first);
                finished = static_cast<int>(files.size());
                continue;
            }
            if (m_batchOutput) {
                searchToBatch(reader, files, found, first);
                finished = static_cast<int>(files.size());
                continue;
            }
            for (ListedFile& file : files) {
                Slot& slot = slotOf(first + finished);
                try {
                    slot.result = m_session
                                      ? m_session->searchFile(reader, file, m_test,
                                                              &found[static_cast<std::size_t>(finished)])
                                      : testFile(reader, file.path, m_test);
                } catch (...) {
                    slot.error = std::current_exception();
                }
                slot.path = std::move(file.path);
                ++finished;
            }
        }
    }

    // Searches a claimed batch and makes its text, all into the slot of its
    // first file: the calling thread then copies one string per batch instead
    // of reading every file's slot, written on another core.
    void searchToText(io::ProjectReader& reader, std::vector<ListedFile>& files,
                      std::vector<IndexSession::Found>& found, int first)
    {
        auto made = std::make_unique<BatchText>();
        BatchText& batch = *made;
        batch.count = static_cast<int>(files.size());
        batch.ends.reserve(files.size());
        ResultText text;
        for (std::size_t k = 0; k < files.size(); ++k) {
            if (batch.errorAt < 0) {
                try {
                    const FileResult result = m_session
                                                  ? m_session->searchFile(reader, files[k], m_test, &found[k])
                                                  : testFile(reader, files[k].path, m_test);
                    fillText(*m_makeText, files[k].path, result, text);
                    if (!text.err.empty())
                        batch.messages.emplace_back(static_cast<int>(k), text.err);
                    batch.out += text.out;
                    batch.matched = batch.matched || text.matched;
                } catch (...) {
                    // Nothing after it is delivered: the run stops there.
                    batch.errorAt = static_cast<int>(k);
                    batch.error = std::current_exception();
                }
            }
            batch.ends.push_back(batch.out.size());
        }
        m_batches[at(first)] = std::move(made);
    }

    // Searches a claimed batch into what batchOutput makes of it, held in the
    // slot of its first file, as searchToText does.
    void searchToBatch(io::ProjectReader& reader, std::vector<ListedFile>& files,
                       std::vector<IndexSession::Found>& found, int first)
    {
        auto held = std::make_unique<MadeBatch>();
        MadeBatch& batch = *held;
        batch.count = static_cast<int>(files.size());
        try {
            batch.made = m_batchOutput->make();
        } catch (...) {
            // Nothing of the batch is passed on: the run stops at its first file.
            batch.errorAt = 0;
            batch.error = std::current_exception();
        }
        for (std::size_t k = 0; k < files.size() && batch.errorAt < 0; ++k) {
            try {
                FileResult result = m_session ? m_session->searchFile(reader, files[k], m_test, &found[k])
                                              : testFile(reader, files[k].path, m_test);
                batch.made->add(first + static_cast<int>(k), files[k].path, result);
            } catch (...) {
                // Nothing after it is passed on: the run stops there.
                batch.errorAt = static_cast<int>(k);
                batch.error = std::current_exception();
            }
        }
        m_madeBatches[at(first)] = std::move(held);
    }

    FolderScan m_scan; // guarded by m_mutex, but for the folders being listed
    const NotingTest& m_test;
    IndexSession* const m_session = nullptr; // observed
    const MakeText* const m_makeText;        // observed; null for results delivered as they are
    const BatchOutput* const m_batchOutput;  // observed; null for results delivered as they are
    int m_jobs;                              // the most workers; guarded by m_mutex
    const int m_window;
    const int m_wakeRun; // results in a row the calling thread is woken for
    const int m_foldersAhead;

    std::mutex m_mutex;
    std::condition_variable m_spaceFree;   // workers: slots were freed, or stop
    std::condition_variable m_pathsListed; // workers: paths were listed, the list is complete, or stop
    std::condition_variable m_resultReady; // calling thread: a slot was filled, or the list is complete
    // Per file of the window, i % window: done (its result parked), and its
    // result, or with makeText the text of the batch it begins.
    std::vector<unsigned char> m_done; // guarded by m_mutex, as is all below
    std::vector<Slot> m_slots;
    std::vector<std::unique_ptr<BatchText>> m_batches;
    std::vector<std::unique_ptr<MadeBatch>> m_madeBatches;
    // Listed, not yet claimed: from the front run's next file on.
    std::deque<std::shared_ptr<QueuedRun>> m_queue;
    std::vector<std::vector<ListedFile>> m_newRuns; // a listing's runs, on their way to the queue
    // Folders that could not be read, each with the index of the file it
    // stands before, in scan order; not yet delivered.
    std::deque<std::pair<int, FolderError>> m_folderErrors;
    int m_listed = 0; // files listed so far
    bool m_listComplete = false;
    std::exception_ptr m_scanError; // what ended the scan, if not its end
    int m_claimed = 0;              // next file to hand out
    int m_delivered = 0;            // files passed to onResult
    int m_readyRun = 0;             // results ready in a row from m_delivered
    bool m_callerWaiting = false;
    int m_windowWaiters = 0; // workers waiting on m_spaceFree
    int m_hungryWorkers = 0; // workers waiting on m_pathsListed
    bool m_stop = false;
    std::vector<std::thread> m_threads; // changed only with m_mutex held and before m_stop
};

// A test that keeps no notes; it refers to `test`.
NotingTest noting(const SystemTest& test)
{
    return [&test](const search::Facts& facts, std::any&) { return test(facts); };
}

FileResult testFile(io::ProjectReader& reader, const std::string& path, const NotingTest& test)
{
    return resultOf(loadFile(reader, path), test);
}

// The run on the calling thread, one file after the other. False when it
// was stopped.
bool searchInTurn(const std::string& folder, const NotingTest& test, IndexSession& session,
                  const std::function<void(int index, const std::string& path, const FileResult&)>& onResult,
                  const std::function<void(int count)>& onListed, const std::atomic<bool>* stop,
                  const std::function<void(const FolderError&)>& onFolderError)
{
    struct Stopped {}; // ends the scan from inside its callback
    io::ProjectReader reader;
    int count = 0;
    // Files are searched a run at a time, whose rows the index gives in one
    // pass; a folder that cannot be read waits for the files before it.
    std::vector<ListedFile> files;
    std::vector<IndexSession::Found> found;
    const auto searchRun = [&] {
        session.prepare(files, found);
        for (std::size_t i = 0; i < files.size(); ++i) {
            if (stopRequested(stop))
                throw Stopped{};
            onResult(count, files[i].path, session.searchFile(reader, files[i], test, &found[i]));
            ++count;
        }
        files.clear();
    };
    try {
        scanListedFiles(
            folder, session.listingOptions(),
            [&](ListedFile& file) {
                if (stopRequested(stop))
                    throw Stopped{};
                files.push_back(std::move(file));
                if (files.size() == kRunInTurn)
                    searchRun();
            },
            [&](const FolderError& error) {
                searchRun();
                if (onFolderError)
                    onFolderError(error);
            });
        searchRun();
    } catch (const Stopped&) {
        return false;
    }
    if (onListed)
        onListed(count);
    return true;
}

} // namespace

LoadedFile loadFile(io::ProjectReader& reader, const std::string& path)
{
    LoadedFile loaded;
    vexa::OSystem system;
    // The reader opens the file before it fills the system, so a try that
    // found no descriptor leaves the system as it was.
    loaded.message = retryForDescriptors([&] { return loadForSearch(reader, system, path); });
    if (!loaded.message)
        loaded.facts = search::computeFacts(system);
    return loaded;
}

FileResult resultOf(const LoadedFile& loaded, const NotingTest& test)
{
    FileResult result;
    if (loaded.message) {
        result.outcome = FileOutcome::Failed;
        result.verdict.matched = false;
        result.message = *loaded.message;
        return result;
    }
    try {
        if (!loaded.facts.coaxial) {
            result.outcome = FileOutcome::NotCoaxial;
            result.verdict.matched = false;
            return result;
        }
        result.verdict = test(loaded.facts, result.notes);
        result.outcome = result.verdict.matched ? FileOutcome::Matched : FileOutcome::NotMatched;
    } catch (const std::bad_alloc&) {
        throw; // not the file's fault: the run stops
    } catch (const std::exception& e) {
        // The test's own failures are reported as the reader's are.
        result = FileResult{};
        result.outcome = FileOutcome::Failed;
        result.verdict.matched = false;
        result.message = fromCp1251(e.what());
    }
    return result;
}

FileResult searchFile(io::ProjectReader& reader, const std::string& path, const SystemTest& test)
{
    return testFile(reader, path, noting(test));
}

void searchFolder(const std::string& folder, const SystemTest& test, int jobs,
                  const std::function<void(int index, const std::string& path, const FileResult&)>& onResult,
                  const std::function<void(int count)>& onListed, const std::atomic<bool>* stop,
                  const IndexChoice& index, const std::function<void(const FolderError&)>& onFolderError)
{
    searchFolder(folder, noting(test), jobs, onResult, onListed, stop, index, onFolderError);
}

void searchFolder(const std::string& folder, const NotingTest& test, int jobs,
                  const std::function<void(int index, const std::string& path, const FileResult&)>& onResult,
                  const std::function<void(int count)>& onListed, const std::atomic<bool>* stop,
                  const IndexChoice& index, const std::function<void(const FolderError&)>& onFolderError)
{
    IndexSession session(folder, index);
    if (jobs <= 1) {
        if (!searchInTurn(folder, test, session, onResult, onListed, stop, onFolderError))
            return;
    } else {
        ParallelRun run(folder, test, jobs, &session);
        if (run.started()) {
            run.deliver(onResult, onListed, stop, onFolderError);
        } else if (!searchInTurn(folder, test, session, onResult, onListed, stop, onFolderError)) {
            return; // not even one worker could be made
        }
    }
    // Only a search that went through the whole tree may drop rows.
    if (!stopRequested(stop))
        session.finish();
}

TextRun searchFolderText(const std::string& folder, const NotingTest& test, int jobs,
                         const MakeText& makeText, const TextOutput& output,
                         const std::function<void(int count)>& onListed, const std::atomic<bool>* stop,
                         const IndexChoice& index,
                         const std::function<void(const FolderError&)>& onFolderError)
{
    // On the calling thread the text is made as each result comes.
    TextRun delivered;
    ResultText text;
    const auto inTurn = [&](int i, const std::string& path, const FileResult& result) {
        fillText(makeText, path, result, text);
        if (!text.err.empty())
            output.message(text.err);
        if (!text.out.empty())
            output.records(text.out);
        delivered.matched = delivered.matched || text.matched;
        delivered.files = i + 1;
    };
    IndexSession session(folder, index);
    if (jobs <= 1) {
        if (!searchInTurn(folder, test, session, inTurn, onListed, stop, onFolderError))
            return delivered;
    } else {
        ParallelRun run(folder, test, jobs, &session, &makeText);
        if (run.started()) {
            delivered = run.deliverText(output, onListed, stop, onFolderError);
        } else if (!searchInTurn(folder, test, session, inTurn, onListed, stop, onFolderError)) {
            return delivered; // not even one worker could be made
        }
    }
    if (!stopRequested(stop))
        session.finish();
    return delivered;
}

void searchFolderBatches(const std::string& folder, const NotingTest& test, int jobs,
                         const BatchOutput& output, const std::function<void(int count)>& onListed,
                         const std::atomic<bool>* stop, const IndexChoice& index,
                         const std::function<void(const FolderError&)>& onFolderError)
{
    // On the calling thread each file is a batch of its own, passed on at
    // once, so that a folder error after it stands in its place.
    const auto inTurn = [&](int i, const std::string& path, const FileResult& result) {
        const std::unique_ptr<ResultBatch> batch = output.make();
        FileResult own = result;
        batch->add(i, path, own);
        output.deliver(*batch, 0, 1);
    };
    IndexSession session(folder, index);
    if (jobs <= 1) {
        if (!searchInTurn(folder, test, session, inTurn, onListed, stop, onFolderError))
            return;
    } else {
        ParallelRun run(folder, test, jobs, &session, nullptr, &output);
        if (run.started()) {
            run.deliverBatches(onListed, stop, onFolderError);
        } else if (!searchInTurn(folder, test, session, inTurn, onListed, stop, onFolderError)) {
            return; // not even one worker could be made
        }
    }
    if (!stopRequested(stop))
        session.finish();
}

} // namespace run
