#pragma once

#include <cstddef>
#include <istream>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include <sys/stat.h>

namespace vexa {
class OSystem;
}

namespace io {

class ByteCursor;
struct ProjectTables;

// Turns one project file (*.vxp) into a complete vexa::OSystem. The fields are
// read into working tables first; the three rejections are thrown as
// std::runtime_error with a Windows-1251 message before the system is
// touched. A file that ends early reads as zeros past its end.
class ProjectReader {
public:
    ProjectReader();
    ~ProjectReader();
    ProjectReader(const ProjectReader&) = delete;
    ProjectReader& operator=(const ProjectReader&) = delete;

    // Reads the file at path, in the file system's own encoding, however
    // long the path is (io/pathat.h). Only a
    // regular file is read: a FIFO, device, socket or folder, also one
    // behind a symbolic link, is refused before anything is read. The open
    // never blocks. Only the bytes the format's fields can use are read, a
    // few windows at most whatever the file's length; a file gives exactly
    // what the buffer entry gives for all of its bytes. Besides the
    // rejections of every entry, this one throws, by what failed:
    //  - not a regular file (also ENXIO, ENODEV): notRegularFile;
    //  - EACCES, EPERM: noReadPermission;
    //  - EMFILE, ENFILE: OutOfDescriptors; the file may well be sound;
    //  - ENOMEM: std::bad_alloc, like any allocation failure;
    //  - any other failure (missing, ENOTDIR, ELOOP, EIO on open or read...):
    //    fileDamaged, as a file too short to read. A file that shrank after
    //    it was opened reads as zeros past its new end.
    void read(vexa::OSystem* system, std::string path);

    // The file the last read of a path opened, as fstat saw it once open:
    // the one whose bytes were read, whatever the path names by now. Empty
    // when that read opened none, and after a read of a stream or bytes.
    const std::optional<struct stat>& lastOpened() const { return m_lastOpened; }
    void read(vexa::OSystem* system, std::istream& in);
    void read(vexa::OSystem* system, const unsigned char* bytes, std::size_t size);

private:
    void setSystem(vexa::OSystem* system);
    void readTables(ByteCursor& in);
    void build();

    vexa::OSystem* m_system = nullptr; // not owned: the system being filled
    // Kept from one file to the next, so that reading many files allocates
    // once: the window of a file read from a path, and the working tables.
    std::vector<unsigned char> m_window;
    std::unique_ptr<ProjectTables> m_tables;
    std::optional<struct stat> m_lastOpened;
};

// Thrown when no file descriptor is left to open a file with (EMFILE,
// ENFILE). It says nothing about the file: a caller may wait for a
// descriptor and read the file again. Its message is the reader's text for
// it, should it reach the user.
class OutOfDescriptors : public std::runtime_error {
public:
    OutOfDescriptors();
};

// The reader's user-visible messages, Windows-1251 bytes.
namespace readermessages {
extern const char* const fileDamaged;
extern const char* const unsupportedFeatures;
extern const char* const diffractiveElements;
extern const char* const notRegularFile;
extern const char* const noReadPermission;
extern const char* const outOfDescriptors;
} // namespace readermessages

} // namespace io
