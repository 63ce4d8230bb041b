#include "run/filescan.h"

#include <algorithm>
#include <cerrno>
#include <new>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>

#include "io/pathat.h"
#include "io/projectreader.h"
#include "run/descriptorwait.h"
#include "run/scanorder.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace run {

struct FolderScan::Folder {
    std::string path;
    bool claimed = false; // these two are the scan's, under the caller's lock
    bool listed = false;
    bool dropped = false;  // below a folder passed over: taken back only to be freed
    bool readable = false; // opened and listed; otherwise passed over
    int error = 0; // why it is not readable: the errno of the call that failed; 0 for no folder at all
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    std::string ord;                                 // its scan order key, when the scan keys its files
    std::vector<ListedFile> files;                   // in listing order
    std::vector<std::unique_ptr<Folder>> subfolders; // in listing order
};

namespace {
// "*.vxp" without regard to case.
bool isProjectName(std::string_view name)
{
    if (name.size() < 4)
        return false;
    const std::string_view ext = name.substr(name.size() - 4);
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    return ext[0] == '.' && lower(ext[1]) == 'v' && lower(ext[2]) == 'x' && lower(ext[3]) == 'p';
}

// Opens a folder to list, at any depth (io/pathat.h): its descriptor, or
// -errno. Waits for a descriptor while none is left, and throws
// io::OutOfDescriptors once the wait is over.
int openFolder(const std::string& path)
{
    return retryForDescriptors([&] {
        const io::PathAt at(path);
        int error = at.error();
        int fd = -1;
        if (error == 0) {
            do
                fd = ::openat(at.folder(), at.name(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
            while (fd < 0 && errno == EINTR);
            if (fd < 0)
                error = errno;
        }
        if (error == EMFILE || error == ENFILE)
            throw io::OutOfDescriptors();
        if (error == ENOMEM)
            throw std::bad_alloc();
        return fd >= 0 ? fd : -error;
    });
}

// folder + "/" + name, with one allocation.
std::string joined(const std::string& folder, std::string_view name)
{
    std::string path;
    path.reserve(folder.size() + 1 + name.size());
    path.append(folder).append(1, '/').append(name);
    return path;
}

} // namespace

int folderOpenError(const std::string& folder)
{
    const int fd = openFolder(folder);
    if (fd < 0)
        return -fd;
    ::close(fd);
    return 0;
}

void collectFiles(const std::string& folder, std::vector<std::string>& files)
{
    scanFiles(folder, [&files](const std::string& path) { files.push_back(path); });
}

void scanFiles(const std::string& folder, const std::function<void(const std::string& path)>& onFile,
               const std::function<void(const FolderError&)>& onFolderError)
{
    scanListedFiles(
        folder, false, [&onFile](const ListedFile& file) { onFile(file.path); }, onFolderError);
}

void scanListedFiles(const std::string& folder, bool stamps,
                     const std::function<void(const ListedFile& file)>& onFile,
                     const std::function<void(const FolderError&)>& onFolderError)
{
    ListingOptions options;
    options.stamps = stamps;
    scanListedFiles(
        folder, options, [&onFile](ListedFile& file) { onFile(file); }, onFolderError);
}

void scanListedFiles(const std::string& folder, const ListingOptions& options,
                     const std::function<void(ListedFile& file)>& onFile,
                     const std::function<void(const FolderError&)>& onFolderError)
{
    FolderScan scan(folder, options.folderOrd);
    std::deque<ListedFile> files;
    std::vector<std::pair<std::size_t, FolderError>> errors;
    while (FolderScan::Folder* next = scan.claim(1)) {
        FolderScan::listFolder(*next, options);
        scan.finish(*next, files, onFolderError ? &errors : nullptr);
        auto error = errors.begin();
        for (std::size_t i = 0; i <= files.size(); ++i) {
            for (; error != errors.end() && error->first <= i; ++error)
                onFolderError(error->second);
            if (i < files.size())
                onFile(files[i]);
        }
        files.clear();
        errors.clear();
    }
}

void stampFiles(std::vector<ListedFile>& files)
{
    // Before any stamp is taken, so that a change made after it shows as
    // later than the moment.
    const std::int64_t now = fileindex::nowNs();
    std::string_view openFolderPath;
    int fd = -1;
    bool opened = false;
    for (ListedFile& file : files) {
        const std::size_t slash = file.path.rfind('/');
        const std::string_view folder = std::string_view(file.path).substr(0, slash);
        if (!opened || folder != openFolderPath) {
            if (fd >= 0)
                ::close(fd);
            const io::PathAt at{std::string(folder)};
            fd = -1;
            if (at.error() == 0) {
                do
                    fd = ::openat(at.folder(), at.name(), O_PATH | O_DIRECTORY | O_CLOEXEC);
                while (fd < 0 && errno == EINTR);
            }
            openFolderPath = folder;
            opened = true;
        }
        file.stamp =
            fd >= 0 ? fileindex::stampAt(fd, file.path.c_str() + slash + 1) : fileindex::stampOf(file.path);
        file.stamped = true;
        file.stampedNs = now;
    }
    if (fd >= 0)
        ::close(fd);
}

FolderScan::FolderScan(std::string root, std::string rootOrd)
{
    auto folder = std::make_unique<Folder>();
    folder->path = std::move(root);
    folder->ord = std::move(rootOrd);
    m_pending.push_back(std::move(folder));
}

FolderScan::~FolderScan() = default;

FolderScan::Folder* FolderScan::claim(int maxAhead)
{
    if (m_claimed >= maxAhead || m_unclaimed == 0)
        return nullptr;
    for (auto it = m_pending.rbegin(); it != m_pending.rend(); ++it) {
        if (Folder* folder = claimIn(**it)) {
            ++m_claimed;
            --m_unclaimed;
            return folder;
        }
    }
    return nullptr;
}

// The first folder in scan order at or below folder that nobody has claimed:
// below a folder listed and not yet entered, its subfolders are known. Only
// claimed folders are passed on the way, so the walk is short.
FolderScan::Folder* FolderScan::claimIn(Folder& folder)
{
    if (!folder.claimed) {
        folder.claimed = true;
        return &folder;
    }
    if (!folder.listed)
        return nullptr;
    for (const std::unique_ptr<Folder>& sub : folder.subfolders) {
        if (Folder* found = claimIn(*sub))
            return found;
    }
    return nullptr;
}

// A folder passed over, with the folders known below it: none is entered.
// Those claimed and still being listed are kept until they are taken back.
void FolderScan::drop(Folder& folder)
{
    for (std::unique_ptr<Folder>& sub : folder.subfolders) {
        if (!sub->claimed) {
            --m_unclaimed;
        } else if (!sub->listed) {
            sub->dropped = true;
            m_dropped.push_back(std::move(sub));
        } else {
            --m_claimed;
            drop(*sub);
        }
    }
    folder.subfolders.clear();
}

int FolderScan::claimable(int maxAhead) const
{
    return std::max(0, std::min(maxAhead - m_claimed, unclaimed()));
}

void FolderScan::listFolder(Folder& folder, bool stamps)
{
    ListingOptions options;
    options.stamps = stamps;
    listFolder(folder, options);
}

void FolderScan::listFolder(Folder& folder, const ListingOptions& options)
{
    const bool stamps = options.stamps;
    const bool keys = !folder.ord.empty();
    if (folder.path.empty())
        return; // no folder at all, not the working directory

    // The folder's device and inode come from the open folder itself: one
    // call, which reads none of the links on the way.
    const int fd = openFolder(folder.path);
    if (fd < 0) {
        folder.error = -fd; // unreadable or gone: named in its place
        return;
    }
    const std::unique_ptr<DIR, int (*)(DIR*)> dir(::fdopendir(fd), ::closedir); // closes fd too
    if (!dir) {
        folder.error = errno;
        ::close(fd);
        if (folder.error == ENOMEM)
            throw std::bad_alloc();
        return;
    }
    struct stat info {};
    if (::fstat(fd, &info) != 0) {
        folder.error = errno;
        return;
    }

    // readdir rather than std::filesystem: its iterator builds and splits a
    // path object per entry, which costs more than the listing itself. Hidden
    // entries (a leading dot) are not listed, nor anything that is neither a
    // regular file nor a folder once links are followed (dangling links,
    // devices, pipes, sockets).
    // Each file's path is made once, as it is listed; the name is its end.
    struct FileEntry {
        std::string path;
        std::string_view name() const { return std::string_view(path).substr(nameAt); }
        std::size_t nameAt = 0;
        std::optional<fileindex::FileStamp> stamp;
        std::string ord; // with keys
    };
    std::vector<FileEntry> fileEntries;
    std::vector<std::string> folderNames;
    // Before any stamp is taken, so that a change made after it shows as
    // later than the moment.
    const std::int64_t stampedNs = stamps ? fileindex::nowNs() : 0;
    for (;;) {
        errno = 0;
        const dirent* entry = ::readdir(dir.get());
        if (!entry) {
            // A listing that broke off (EIO, say) is not the whole folder: it
            // is named instead of half listed.
            if (errno != 0) {
                folder.error = errno;
                return;
            }
            break;
        }
        const std::string_view name(entry->d_name);
        if (name.empty() || name.front() == '.')
            continue; // also "." and ".."
        // The entry's type comes with the listing; only links (and file
        // systems that do not give the type) cost a stat, which follows the
        // link.
        bool isFolder = entry->d_type == DT_DIR;
        bool isFile = entry->d_type == DT_REG;
        std::optional<fileindex::FileStamp> stamp;
        if (entry->d_type == DT_LNK || entry->d_type == DT_UNKNOWN) {
            struct stat target {};
            if (::fstatat(fd, entry->d_name, &target, 0) != 0)
                continue;
            isFolder = S_ISDIR(target.st_mode);
            isFile = S_ISREG(target.st_mode);
            if (stamps)
                stamp = fileindex::stampFrom(target);
        } else if (isFile && stamps && isProjectName(name)) {
            stamp = fileindex::stampAt(fd, entry->d_name);
        }
        if (isFolder) {
            folderNames.emplace_back(name);
        } else if (isFile && isProjectName(name)) {
            fileEntries.push_back({joined(folder.path, name), folder.path.size() + 1, stamp,
                                   keys ? scanOrderKeyIn(folder.ord, name) : ""});
        }
    }

    folder.readable = true;
    folder.device = static_cast<std::uint64_t>(info.st_dev);
    folder.inode = static_cast<std::uint64_t>(info.st_ino);
    // By name, not in the file system's own order, which differs from one
    // file system to the next. The keys' plain bytes are in that order, and
    // are compared with memcmp where names are folded character by
    // character at every comparison; without keys, most names differ in
    // their first sixteen bytes, which compare as two integers. The entries
    // stay in place and their indexes are sorted.
    std::vector<std::uint32_t> byName(fileEntries.size());
    for (std::size_t i = 0; i < byName.size(); ++i)
        byName[i] = static_cast<std::uint32_t>(i);
    if (keys) {
        std::sort(byName.begin(), byName.end(),
                  [&](std::uint32_t a, std::uint32_t b) { return fileEntries[a].ord < fileEntries[b].ord; });
    } else {
        std::vector<NamePrefix> prefixes;
        prefixes.reserve(fileEntries.size());
        for (const FileEntry& entry : fileEntries)
            prefixes.push_back(namePrefix(entry.name()));
        std::sort(byName.begin(), byName.end(), [&](std::uint32_t a, std::uint32_t b) {
            return prefixedNameOrderLess(prefixes[a], fileEntries[a].name(), prefixes[b],
                                         fileEntries[b].name());
        });
    }
    std::sort(folderNames.begin(), folderNames.end(), nameOrderLess);
    folder.files.reserve(fileEntries.size());
    for (const std::uint32_t i : byName) {
        FileEntry& entry = fileEntries[i];
        ListedFile& file = folder.files.emplace_back();
        file.path = std::move(entry.path);
        file.stamped = stamps;
        file.stamp = entry.stamp;
        file.stampedNs = stampedNs;
        file.ord = std::move(entry.ord);
    }
    folder.subfolders.reserve(folderNames.size());
    for (const std::string& name : folderNames) {
        auto sub = std::make_unique<Folder>();
        sub->path = joined(folder.path, name);
        if (keys)
            sub->ord = scanOrderFolderKeyIn(folder.ord, name);
        folder.subfolders.push_back(std::move(sub));
    }
}

namespace {

// Where FolderScan::finish puts the files of the folders it enters.
template <typename File>
struct OneByOne {
    std::deque<File>& files;
    std::size_t size() const { return files.size(); }
    void take(std::vector<ListedFile>& listed)
    {
        for (ListedFile& file : listed) {
            if constexpr (std::is_same_v<File, std::string>)
                files.push_back(std::move(file.path));
            else
                files.push_back(std::move(file));
        }
    }
};

struct AsRuns {
    std::vector<std::vector<ListedFile>>& runs;
    std::size_t count = 0; // files appended
    std::size_t size() const { return count; }
    void take(std::vector<ListedFile>& listed)
    {
        if (listed.empty())
            return;
        count += listed.size();
        runs.push_back(std::move(listed));
    }
};

} // namespace

void FolderScan::finish(Folder& folder, std::deque<std::string>& files,
                        std::vector<std::pair<std::size_t, FolderError>>* errors)
{
    OneByOne<std::string> out{files};
    finishInto(folder, out, errors);
}

void FolderScan::finish(Folder& folder, std::deque<ListedFile>& files,
                        std::vector<std::pair<std::size_t, FolderError>>* errors)
{
    OneByOne<ListedFile> out{files};
    finishInto(folder, out, errors);
}

void FolderScan::finish(Folder& folder, std::vector<std::vector<ListedFile>>& runs,
                        std::vector<std::pair<std::size_t, FolderError>>* errors)
{
    AsRuns out{runs};
    finishInto(folder, out, errors);
}

template <typename Out>
void FolderScan::finishInto(Folder& folder, Out& out,
                            std::vector<std::pair<std::size_t, FolderError>>* errors)
{
    folder.listed = true; // here, under the caller's lock, not in listFolder
    if (folder.dropped) {
        // Its listing is not used, nor its subfolders: none of them is known.
        --m_claimed;
        const auto it = std::find_if(m_dropped.begin(), m_dropped.end(),
                                     [&](const std::unique_ptr<Folder>& f) { return f.get() == &folder; });
        m_dropped.erase(it);
        return;
    }
    // Its subfolders may be listed from now on, before it is entered.
    m_unclaimed += static_cast<int>(folder.subfolders.size());
    // A folder is entered when its turn comes and it is listed, which is when
    // a scan on one thread would enter it: only then is it known whether the
    // same folder was entered before under another path.
    while (!m_pending.empty() && m_pending.back()->listed) {
        const std::unique_ptr<Folder> current = std::move(m_pending.back());
        m_pending.pop_back();
        --m_claimed;
        if (!current->readable) {
            if (errors && current->error != 0)
                errors->emplace_back(out.size(), FolderError{std::move(current->path), current->error});
            continue;
        }
        if (!m_entered.emplace(current->device, current->inode).second) {
            drop(*current);
            continue;
        }
        out.take(current->files);
        // Pushed in reverse so that they come out in listing order.
        for (auto it = current->subfolders.rbegin(); it != current->subfolders.rend(); ++it)
            m_pending.push_back(std::move(*it));
    }
}

} // namespace run
