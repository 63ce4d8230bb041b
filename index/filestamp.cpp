#include "index/filestamp.h"

#include <fcntl.h>
#include <sys/stat.h>

#include "io/pathat.h"

#include <chrono>

namespace fileindex {

std::optional<FileStamp> stampOf(const std::string& path)
{
    // At any depth: past PATH_MAX relative to an open folder.
    const io::PathAt at(path);
    if (at.error() != 0)
        return std::nullopt;
    return stampAt(at.folder(), at.name());
}

std::optional<FileStamp> stampAt(int folder, const char* name)
{
    struct stat st {};
    if (::fstatat(folder, name, &st, 0) != 0)
        return std::nullopt;
    return stampFrom(st);
}

std::optional<FileStamp> stampFrom(const struct stat& st)
{
    if (!S_ISREG(st.st_mode))
        return std::nullopt;
    constexpr std::int64_t perSecond = 1'000'000'000;
    return FileStamp{static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino),
                     static_cast<std::int64_t>(st.st_size),
                     static_cast<std::int64_t>(st.st_mtim.tv_sec) * perSecond + st.st_mtim.tv_nsec,
                     static_cast<std::int64_t>(st.st_ctim.tv_sec) * perSecond + st.st_ctim.tv_nsec};
}

std::int64_t nowNs()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

bool settled(const FileStamp& stamp, std::int64_t writtenNs)
{
    return stamp.mtimeNs < writtenNs - racyMarginNs && stamp.ctimeNs < writtenNs - racyMarginNs;
}

} // namespace fileindex
