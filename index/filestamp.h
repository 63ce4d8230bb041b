#pragma once

// What the index compares to know that a file is the one it read: device,
// inode, size and the modification and change times to the nanosecond, as
// stat reports them for the file a path opens (a symbolic link followed).

#include <cstdint>
#include <optional>
#include <string>

struct stat;

namespace fileindex {

struct FileStamp {
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    std::int64_t size = 0;
    std::int64_t mtimeNs = 0;
    std::int64_t ctimeNs = 0;
    friend bool operator==(const FileStamp&, const FileStamp&) = default;
};

// The stamp of the regular file that path opens; empty when there is none
// (missing, not a regular file, or stat fails).
std::optional<FileStamp> stampOf(const std::string& path);

// The same for the entry name of an open folder: one lookup in that folder
// instead of a walk of the whole path.
std::optional<FileStamp> stampAt(int folder, const char* name);

// The stamp that stat's answer describes, if it is of a regular file.
std::optional<FileStamp> stampFrom(const struct stat& st);

// The wall clock, nanoseconds since the epoch.
std::int64_t nowNs();

// How close to the moment a row was written a file's times may lie before
// the row is no proof that the file is unchanged: timestamps are coarser
// than the clock (a kernel tick, or 2 s on some file systems), so a file
// changed just after it was read can keep the times it had.
inline constexpr std::int64_t racyMarginNs = 2'000'000'000;

// A row written at writtenNs (taken before the file was looked at) proves
// that a file with this stamp is unchanged only when both of the file's
// times are clearly older than that moment.
bool settled(const FileStamp& stamp, std::int64_t writtenNs);

} // namespace fileindex
