#pragma once
// A throw-away folder for the fault tests. Paths relative to it are raw
// bytes, so names in any encoding can be made; it removes itself with
// whatever it holds, after giving back permissions a test took away.

#include <QTemporaryDir>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/fault/faultfiles.h"

namespace faulttest {

class ScratchFolder {
public:
    ScratchFolder();
    ~ScratchFolder();
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    bool valid() const { return m_dir.isValid(); }
    // Absolute, clean, without a trailing separator.
    std::string root() const { return m_root; }
    std::string path(const std::string& relative) const { return m_root + "/" + relative; }

    // Each creates the folders on the way.
    void file(const std::string& relative, const std::vector<unsigned char>& bytes = soundFile());
    void folder(const std::string& relative);
    void link(const std::string& relative, const std::string& target);
    // Takes every permission away.
    void lock(const std::string& relative);
    // A file at a path of any length (past PATH_MAX), its folders made one
    // at a time relative to the one before; removed with the rest.
    void deepFile(const std::string& relative, const std::vector<unsigned char>& bytes = soundFile());

private:
    QTemporaryDir m_dir;
    std::string m_root;
    std::vector<std::filesystem::path> m_locked;
    std::vector<std::string> m_deep; // relative paths made by deepFile
};

} // namespace faulttest
