#pragma once

#include <cstddef>
#include <istream>
#include <string>

namespace vexa {

class OSystem;

// Turns one project file (*.vxp) into a complete OSystem. The whole file is
// read into working tables first; the three rejections are thrown as
// std::runtime_error with a Windows-1251 message before the system is
// touched. A file that ends early reads as zeros past its end.
class ProjectReader {
public:
    // Opens path read-only, in binary mode. The path is in the file
    // system's own encoding.
    void read(OSystem* system, std::string path);
    void read(OSystem* system, std::istream& in);
    void read(OSystem* system, const unsigned char* bytes, std::size_t size);

private:
    OSystem* m_system = nullptr;  // not owned: the system being filled
};

// The reader's user-visible messages, Windows-1251 bytes.
namespace readermessages {
extern const char* const fileDamaged;
extern const char* const unsupportedFeatures;
extern const char* const diffractiveElements;
} // namespace readermessages

} // namespace vexa
