#include "run/filesearch.h"

#include <QDir>

#include <algorithm>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <thread>
#include <vector>

#include "io/projectreader.h"
#include "run/cp1251.h"
#include "run/localpath.h"
#include "vexa/oalignment.h"
#include "vexa/oguide.h"
#include "vexa/oobject.h"
#include "vexa/osystem.h"

namespace vxprun {
namespace {

// A system whose object is followed by a spatial placement is decentred; the
// paraxial tests assume a common axis.
bool isDecentred(const vexa::OSystem& system) {
  const vexa::OGuide* first = system.object ? system.object->guideOut : nullptr;
  return first && dynamic_cast<const vexa::OSpaceAlignment*>(first->alignment) != nullptr;
}

// Finished results per worker that may wait for delivery. Enough to keep the
// workers busy when one file is slow, and independent of the list's length.
constexpr int kWindowPerWorker = 4;

// Workers claim files in list order and park each result in a ring of
// `window` slots; the calling thread takes them out in list order. A worker
// may claim file i only once file i - window has been delivered, so at most
// `window` results exist at any time and slot i % window is always free.
class ParallelRun {
public:
  ParallelRun(const QStringList& files, const SystemTest& test, int workers)
      : m_files(files),
        m_test(test),
        m_count(static_cast<int>(files.size())),
        m_window(workers * kWindowPerWorker),
        m_slots(static_cast<std::size_t>(m_window)) {
    try {
      m_threads.reserve(static_cast<std::size_t>(workers));
      for (int w = 0; w < workers; ++w) m_threads.emplace_back([this] { work(); });
    } catch (...) {
      stopAndJoin();  // the threads already started must not outlive the run
      throw;
    }
  }

  ParallelRun(const ParallelRun&) = delete;
  ParallelRun& operator=(const ParallelRun&) = delete;

  // Also reached when onResult throws: the workers stop after their
  // current file and are joined before the exception leaves.
  ~ParallelRun() { stopAndJoin(); }

  void deliver(const std::function<void(int, const FileResult&)>& onResult) {
    for (int i = 0; i < m_count; ++i) {
      Slot slot;
      int delivered = 0;
      {
        std::unique_lock lock(m_mutex);
        Slot& ready = slotOf(i);
        m_resultReady.wait(lock, [&] { return ready.done; });
        slot = std::move(ready);
        ready = Slot{};
        delivered = ++m_delivered;
      }
      // Workers that found the window full wake together once half of it is
      // free again: a wake-up per file costs each worker a system call and a
      // context switch per file, and the run stops scaling.
      if (delivered % (m_window / 2) == 0) m_spaceFree.notify_all();
      if (slot.error) std::rethrow_exception(slot.error);
      onResult(i, slot.result);
    }
  }

private:
  struct Slot {
    bool done = false;
    FileResult result;
    std::exception_ptr error;  // anything searchFile itself does not catch
  };

  void stopAndJoin() {
    {
      std::lock_guard lock(m_mutex);
      m_stop = true;
    }
    m_spaceFree.notify_all();
    for (std::thread& t : m_threads) t.join();
    m_threads.clear();
  }

  Slot& slotOf(int index) { return m_slots[static_cast<std::size_t>(index % m_window)]; }

  void work() {
    vexa::ProjectReader reader;
    for (;;) {
      int index = 0;
      {
        std::unique_lock lock(m_mutex);
        m_spaceFree.wait(lock, [&] {
          return m_stop || m_claimed >= m_count || m_claimed < m_delivered + m_window;
        });
        if (m_stop || m_claimed >= m_count) return;
        index = m_claimed++;
      }
      Slot slot;
      try {
        slot.result = searchFile(reader, m_files.at(index), m_test);
      } catch (...) {
        slot.error = std::current_exception();
      }
      slot.done = true;
      bool awaited = false;
      {
        std::lock_guard lock(m_mutex);
        slotOf(index) = std::move(slot);
        awaited = index == m_delivered;
      }
      // Only the calling thread waits on it, and only for the next file in
      // list order; it finds any later one done when it gets there.
      if (awaited) m_resultReady.notify_one();
    }
  }

  const QStringList& m_files;
  const SystemTest& m_test;
  const int m_count;
  const int m_window;

  std::mutex m_mutex;
  std::condition_variable m_spaceFree;    // workers: a slot was freed, or stop
  std::condition_variable m_resultReady;  // calling thread: a slot was filled
  std::vector<Slot> m_slots;              // guarded by m_mutex
  int m_claimed = 0;                      // next file to hand out
  int m_delivered = 0;                    // files passed to onResult
  bool m_stop = false;
  std::vector<std::thread> m_threads;     // last: started once all else is set up
};

}  // namespace

FileResult searchFile(vexa::ProjectReader& reader, const QString& path, const SystemTest& test) {
  FileResult result;
  vexa::OSystem system;
  try {
    // The file system's own bytes, so that Cyrillic names, and names that are
    // not UTF-8 at all, open.
    reader.read(&system, toLocalPath(path));
    if (isDecentred(system)) {
      result.outcome = FileOutcome::NotCoaxial;
      result.verdict.matched = false;
      return result;
    }
    result.verdict = test(system);
    result.outcome = result.verdict.matched ? FileOutcome::Matched : FileOutcome::NotMatched;
    result.line = QDir::cleanPath(path);
  } catch (const std::exception& e) {
    result = FileResult{};
    result.outcome = FileOutcome::Failed;
    result.verdict.matched = false;
    result.line = fromCp1251(e.what());
  }
  return result;
}

void searchFiles(const QStringList& files, const SystemTest& test, int jobs,
                 const std::function<void(int index, const FileResult&)>& onResult) {
  const int count = static_cast<int>(files.size());
  const int workers = std::min(std::max(jobs, 1), std::max(count, 1));
  if (workers == 1) {
    vexa::ProjectReader reader;
    for (int i = 0; i < count; ++i) onResult(i, searchFile(reader, files.at(i), test));
    return;
  }
  ParallelRun run(files, test, workers);
  run.deliver(onResult);
}

QString resultLine(const FileResult& result) {
  switch (result.outcome) {
    case FileOutcome::Matched:
    case FileOutcome::Failed:
      return result.line + QLatin1Char('\n');
    case FileOutcome::NotMatched:
    case FileOutcome::NotCoaxial:
      break;
  }
  return {};
}

}  // namespace vxprun
