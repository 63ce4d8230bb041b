#include "index/sharedmapping.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <mutex>
#include <new>
#include <vector>

#include "index/sqlitedb.h"

namespace fileindex {

namespace {

struct Mapping {
    dev_t device;
    ino_t inode;
    const char* bytes;
    std::size_t length;                // as mapped
    std::atomic<sqlite3_int64> usable; // no more than the file holds: a truncate shortens it
    int users = 0;
};

std::mutex mappingsLock;
// Never destroyed: the mappings kept are dropped with the process.
std::vector<Mapping*>& mappings()
{
    static auto* const all = new std::vector<Mapping*>;
    return *all;
}

// A file of the layer: ours, then SQLite's own file at `own`.
struct File {
    sqlite3_file base;
    sqlite3_vfs* ownVfs;
    Mapping* mapping;        // null: SQLite's own mapping, if any
    sqlite3_int64 mmapLimit; // the connection's PRAGMA mmap_size
};
constexpr std::size_t ownAt =
    (sizeof(File) + alignof(std::max_align_t) - 1) / alignof(std::max_align_t) * alignof(std::max_align_t);

File* fileOf(sqlite3_file* f)
{
    return reinterpret_cast<File*>(f);
}

sqlite3_file* own(sqlite3_file* f)
{
    return reinterpret_cast<sqlite3_file*>(reinterpret_cast<char*>(f) + ownAt);
}

const sqlite3_io_methods& ownMethods(sqlite3_file* f)
{
    return *own(f)->pMethods;
}

// A mapping no connection uses is kept, a few of them: unmapping the pages
// a search touched costs more than the process's end takes to drop them
// (1.2 ms of a search from the index of 200,000 files, after its last row),
// and the next connection of the file takes it up again.
constexpr int unusedKept = 4;

void release(Mapping* m)
{
    std::lock_guard lock(mappingsLock);
    if (--m->users > 0)
        return;
    std::vector<Mapping*>& all = mappings();
    // Last used last: the first unused ones are the longest unused.
    all.erase(std::find(all.begin(), all.end(), m));
    all.push_back(m);
    int unused = 0;
    for (const Mapping* k : all)
        unused += k->users == 0 ? 1 : 0;
    for (auto k = all.begin(); unused > unusedKept && k != all.end();) {
        if ((*k)->users == 0) {
            ::munmap(const_cast<char*>((*k)->bytes), (*k)->length);
            delete *k;
            k = all.erase(k);
            --unused;
        } else {
            ++k;
        }
    }
}

// The mapping of the file SQLite opened as `name` at `opened`; null when it
// cannot be made, or when the name may no longer be that file (replaced
// meanwhile): SQLite's own mapping of its descriptor then serves.
Mapping* mappingOf(const char* name, sqlite3_file* opened)
{
    const int fd = ::open(name, O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return nullptr;
    struct stat mine {};
    int moved = 1;
    struct stat now {};
    const bool same = ::fstat(fd, &mine) == 0 && S_ISREG(mine.st_mode) && mine.st_size > 0 &&
                      opened->pMethods->xFileControl(opened, SQLITE_FCNTL_HAS_MOVED, &moved) == SQLITE_OK &&
                      moved == 0 && ::stat(name, &now) == 0 && now.st_dev == mine.st_dev &&
                      now.st_ino == mine.st_ino;
    if (!same) {
        ::close(fd);
        return nullptr;
    }
    std::lock_guard lock(mappingsLock);
    for (Mapping* m : mappings()) {
        if (m->device == mine.st_dev && m->inode == mine.st_ino) {
            // Never past the file's end as it is now: a page there faults.
            const sqlite3_int64 now =
                std::min<sqlite3_int64>(mine.st_size, static_cast<sqlite3_int64>(m->length));
            if (m->users == 0 || now < m->usable.load())
                m->usable.store(now);
            ++m->users;
            ::close(fd);
            return m;
        }
    }
    const auto length = static_cast<std::size_t>(mine.st_size);
    void* bytes = ::mmap(nullptr, length, PROT_READ, MAP_SHARED, fd, 0);
    ::close(fd);
    if (bytes == MAP_FAILED)
        return nullptr;
    auto* m = new (std::nothrow) Mapping{mine.st_dev, mine.st_ino, static_cast<const char*>(bytes), length,
                                         static_cast<sqlite3_int64>(length)};
    if (!m) {
        ::munmap(bytes, length);
        return nullptr;
    }
    m->users = 1;
    try {
        mappings().push_back(m);
    } catch (const std::bad_alloc&) {
        ::munmap(bytes, length);
        delete m;
        return nullptr;
    }
    return m;
}

int xClose(sqlite3_file* f)
{
    const int rc = ownMethods(f).xClose(own(f));
    if (Mapping* m = fileOf(f)->mapping)
        release(m);
    return rc;
}

int xRead(sqlite3_file* f, void* to, int amount, sqlite3_int64 offset)
{
    return ownMethods(f).xRead(own(f), to, amount, offset);
}

int xWrite(sqlite3_file* f, const void* from, int amount, sqlite3_int64 offset)
{
    return ownMethods(f).xWrite(own(f), from, amount, offset);
}

int xTruncate(sqlite3_file* f, sqlite3_int64 size)
{
    const int rc = ownMethods(f).xTruncate(own(f), size);
    if (Mapping* m = fileOf(f)->mapping) {
        sqlite3_int64 was = m->usable.load();
        while (size < was && !m->usable.compare_exchange_weak(was, size)) {
        }
    }
    return rc;
}

int xSync(sqlite3_file* f, int flags)
{
    return ownMethods(f).xSync(own(f), flags);
}

int xFileSize(sqlite3_file* f, sqlite3_int64* size)
{
    return ownMethods(f).xFileSize(own(f), size);
}

int xLock(sqlite3_file* f, int level)
{
    return ownMethods(f).xLock(own(f), level);
}

int xUnlock(sqlite3_file* f, int level)
{
    return ownMethods(f).xUnlock(own(f), level);
}

int xCheckReservedLock(sqlite3_file* f, int* out)
{
    return ownMethods(f).xCheckReservedLock(own(f), out);
}

int xFileControl(sqlite3_file* f, int op, void* arg)
{
    File* file = fileOf(f);
    if (op == SQLITE_FCNTL_MMAP_SIZE && file->mapping) {
        // Kept here: SQLite's own file is never to map itself.
        auto* limit = static_cast<sqlite3_int64*>(arg);
        const sqlite3_int64 asked = *limit;
        *limit = file->mmapLimit;
        if (asked >= 0)
            file->mmapLimit = asked;
        return SQLITE_OK;
    }
    return ownMethods(f).xFileControl(own(f), op, arg);
}

int xSectorSize(sqlite3_file* f)
{
    return ownMethods(f).xSectorSize(own(f));
}

int xDeviceCharacteristics(sqlite3_file* f)
{
    return ownMethods(f).xDeviceCharacteristics(own(f));
}

int xShmMap(sqlite3_file* f, int page, int pageSize, int extend, void volatile** to)
{
    return ownMethods(f).xShmMap(own(f), page, pageSize, extend, to);
}

int xShmLock(sqlite3_file* f, int offset, int n, int flags)
{
    return ownMethods(f).xShmLock(own(f), offset, n, flags);
}

void xShmBarrier(sqlite3_file* f)
{
    ownMethods(f).xShmBarrier(own(f));
}

int xShmUnmap(sqlite3_file* f, int deleteFlag)
{
    return ownMethods(f).xShmUnmap(own(f), deleteFlag);
}

int xFetch(sqlite3_file* f, sqlite3_int64 offset, int amount, void** to)
{
    const File* file = fileOf(f);
    const Mapping* m = file->mapping;
    if (!m)
        return ownMethods(f).xFetch(own(f), offset, amount, to);
    const sqlite3_int64 end = std::min(m->usable.load(std::memory_order_relaxed), file->mmapLimit);
    *to =
        offset >= 0 && amount >= 0 && offset + amount <= end ? const_cast<char*>(m->bytes + offset) : nullptr;
    return SQLITE_OK;
}

int xUnfetch(sqlite3_file* f, sqlite3_int64 offset, void* page)
{
    if (!fileOf(f)->mapping)
        return ownMethods(f).xUnfetch(own(f), offset, page);
    return SQLITE_OK; // the mapping stays while any connection of the file is open
}

const sqlite3_io_methods methods = {
    3,
    xClose,
    xRead,
    xWrite,
    xTruncate,
    xSync,
    xFileSize,
    xLock,
    xUnlock,
    xCheckReservedLock,
    xFileControl,
    xSectorSize,
    xDeviceCharacteristics,
    xShmMap,
    xShmLock,
    xShmBarrier,
    xShmUnmap,
    xFetch,
    xUnfetch,
};

int xOpen(sqlite3_vfs* vfs, sqlite3_filename name, sqlite3_file* f, int flags, int* outFlags)
{
    auto* ownVfs = static_cast<sqlite3_vfs*>(vfs->pAppData);
    if (!(flags & SQLITE_OPEN_MAIN_DB) || !name) {
        // The log, its index and temporary files: SQLite's own, in place.
        return ownVfs->xOpen(ownVfs, name, f, flags, outFlags);
    }
    File* file = fileOf(f);
    file->base.pMethods = nullptr;
    file->ownVfs = ownVfs;
    file->mapping = nullptr;
    file->mmapLimit = 0;
    own(f)->pMethods = nullptr;
    const int rc = ownVfs->xOpen(ownVfs, name, own(f), flags, outFlags);
    if (rc != SQLITE_OK) {
        if (own(f)->pMethods)
            own(f)->pMethods->xClose(own(f));
        return rc;
    }
    if (own(f)->pMethods->iVersion >= 3)
        file->mapping = mappingOf(name, own(f));
    file->base.pMethods = &methods;
    return SQLITE_OK;
}

} // namespace

const char* sharedMappingVfs()
{
    static const char* const name = []() -> const char* {
        configureSqlite();
        sqlite3_vfs* ownVfs = sqlite3_vfs_find(nullptr);
        if (!ownVfs)
            return nullptr;
        static sqlite3_vfs vfs = *ownVfs;
        vfs.iVersion = std::min(ownVfs->iVersion, 3);
        vfs.szOsFile = static_cast<int>(ownAt) + ownVfs->szOsFile;
        vfs.pNext = nullptr;
        vfs.zName = "vxp-shared-mapping";
        vfs.pAppData = ownVfs;
        vfs.xOpen = xOpen;
        // The other calls take the layer for SQLite's own, whose calls read
        // nothing of it but the longest path copied above.
        return sqlite3_vfs_register(&vfs, 0) == SQLITE_OK ? vfs.zName : nullptr;
    }();
    return name;
}

SharedMappings sharedMappings()
{
    std::lock_guard lock(mappingsLock);
    SharedMappings counts;
    for (const Mapping* m : mappings())
        ++(m->users > 0 ? counts.used : counts.kept);
    return counts;
}

} // namespace fileindex
