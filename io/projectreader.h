#pragma once

#include <cstddef>
#include <istream>
#include <memory>
#include <string>
#include <vector>

namespace vexa {

class OSystem;
struct ProjectTables;

// Turns one project file (*.vxp) into a complete OSystem. The whole file is
// read into working tables first; the three rejections are thrown as
// std::runtime_error with a Windows-1251 message before the system is
// touched. A file that ends early reads as zeros past its end.
class ProjectReader {
public:
    ProjectReader();
    ~ProjectReader();
    ProjectReader(const ProjectReader&) = delete;
    ProjectReader& operator=(const ProjectReader&) = delete;

    // Opens path read-only, in binary mode. The path is in the file
    // system's own encoding.
    void read(OSystem* system, std::string path);
    void read(OSystem* system, std::istream& in);
    void read(OSystem* system, const unsigned char* bytes, std::size_t size);

private:
    OSystem* m_system = nullptr;  // not owned: the system being filled
    // Kept from one file to the next, so that reading many files allocates
    // once: the bytes of the file read from a path, and the working tables.
    std::vector<unsigned char> m_buffer;
    std::unique_ptr<ProjectTables> m_tables;
};

// The reader's user-visible messages, Windows-1251 bytes.
namespace readermessages {
extern const char* const fileDamaged;
extern const char* const unsupportedFeatures;
extern const char* const diffractiveElements;
} // namespace readermessages

} // namespace vexa
