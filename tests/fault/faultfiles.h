#pragma once
// The damaged project files of the fault tests, and what a front end must
// print for each.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace faulttest {

struct NamedFile {
    std::string name; // file name only, ASCII
    std::vector<unsigned char> bytes;
};

// 1,000 files, the same on every run: every truncation of a sound file with
// several optional sections, truncations of a decentred one, random bytes,
// huge and negative counts of every counted part, and sound files with
// random bytes overwritten.
std::vector<NamedFile> damagedFiles();

// A small sound coaxial system (an achromat, object at infinity) with this
// title (ASCII).
std::vector<unsigned char> soundFile(const std::string& title = "Achromat 100");

// The result line of a file of these bytes when every criterion group is
// off: `cleanedPath`, ": " and the reader's message (UTF-8) when it rejects
// the file, nothing for a decentred system, else `cleanedPath` (every loaded
// coaxial system passes a search with no criteria).
std::optional<std::string> expectedLine(const std::vector<unsigned char>& bytes,
                                        const std::string& cleanedPath);

// The reader's messages in UTF-8, by their Windows-1251 bytes; empty for
// any other text.
std::string readerMessageUtf8(const std::string& cp1251);

// Writes the file; throws std::runtime_error on failure.
void writeFile(const std::filesystem::path& path, const std::vector<unsigned char>& bytes);

// The names of a folder's entries (ASCII) in the order the scan takes them:
// without regard to case, ties by the exact name; without "." and "..".
std::vector<std::string> scanOrder(const std::filesystem::path& folder);

} // namespace faulttest
