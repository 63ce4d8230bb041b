#pragma once
// A path of any length in the form the *at calls take: a folder descriptor
// and a name below it. Only a path too long for one call (PATH_MAX bytes or
// more) needs an open folder: its leading folders are opened a stretch of
// whole names at a time, each stretch relative to the one before, so that
// depth does not matter and no more than two descriptors are ever held.
// Every name is resolved as a call on the whole path would resolve it
// (links followed, ".." taken as it stands).

#include <string>

namespace io {

class PathAt {
public:
    explicit PathAt(const std::string& path);
    ~PathAt();
    PathAt(const PathAt&) = delete;
    PathAt& operator=(const PathAt&) = delete;

    // 0 when folder() and name() may be used; otherwise the errno of opening
    // the leading folders (ENOENT, EACCES, EMFILE...).
    int error() const { return m_error; }
    // AT_FDCWD for a path short enough to use whole.
    int folder() const { return m_folder; }
    const char* name() const { return m_name.c_str(); }

private:
    int m_folder;
    std::string m_name;
    int m_error = 0;
};

} // namespace io
