#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include <sys/stat.h>

#include "io/bytecursor.h"

namespace io {

// One project file opened by path for the reader: only a regular file, opened
// without blocking, whose bytes are read a window at a time as the reader's
// cursor reaches them. What the cursor skips is never read, so the bytes read
// are bounded by the format, not by the file. Failures are thrown as
// ProjectReader::read(vexa::OSystem*, std::string) says.
class ProjectFile final : public ByteSource {
public:
    // The bytes of one read: more than all the fields in front of the first
    // skip that a count of the file can make long, so that an ordinary file
    // takes one read.
    static constexpr std::size_t windowBytes = std::size_t{1} << 14;

    // window: where the bytes go; grown to windowBytes once, so that a reader
    // that opens thousands of files allocates once.
    ProjectFile(const std::string& path, std::vector<unsigned char>& window);
    ~ProjectFile();
    ProjectFile(const ProjectFile&) = delete;
    ProjectFile& operator=(const ProjectFile&) = delete;

    // The file's length when it was opened.
    std::uint64_t size() const { return m_size; }
    // What fstat gave on the open file.
    const struct stat& opened() const { return m_opened; }

    std::span<const unsigned char> bytesFrom(std::uint64_t offset) override;

private:
    int m_fd = -1;
    std::uint64_t m_size = 0;
    struct stat m_opened {};
    std::vector<unsigned char>& m_window;
};

} // namespace io
