#pragma once
// A throw-away folder tree for the run tests: files, folders and symbolic
// links by relative path, removed with the test.

#include <QString>
#include <QTemporaryDir>

#include <compare>
#include <filesystem>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

// Readable QString values in test failure messages.
inline void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}

namespace run::testing {

class ScratchTree {
public:
    ScratchTree();
    // Removes the tree by its bytes: the temporary folder's own removal
    // goes by Qt's names, and leaves a name that is not UTF-8 behind.
    ~ScratchTree();
    ScratchTree(const ScratchTree&) = delete;
    ScratchTree& operator=(const ScratchTree&) = delete;

    bool valid() const { return m_dir.isValid(); }
    // The root without a trailing separator.
    QString root() const { return m_dir.path(); }
    std::filesystem::path rootPath() const;

    // Creates the folders on the way. Relative paths are UTF-8.
    void addFile(const std::string& relative, const std::string& bytes = "x");
    void addFolder(const std::string& relative);
    // A link at `relative` whose target text is `target` (relative to the
    // link's folder, as ln -s writes it).
    void addLink(const std::string& relative, const std::string& target);

    QString path(const std::string& relative) const;

    // The same as the file system's bytes, as the run takes them.
    std::string rootBytes() const;
    std::string pathBytes(const std::string& relative) const;

    // Where a relative path comes in a depth-first scan that lists a folder's
    // files before its subfolders, each by name without regard to case (ties
    // by the exact name). Comparing keys orders paths as the folder scan
    // must; independent of the scan itself, and right for names whose case
    // folds character by character within UTF-16.
    struct Level {
        int kind;         // 0 a file, 1 a folder
        QString folded;   // the name, case-folded
        std::string name; // the name's bytes
        std::weak_ordering operator<=>(const Level&) const = default;
        bool operator==(const Level&) const = default;
    };
    using ScanKey = std::vector<Level>;
    ScanKey scanKey(const std::string& relative) const;

private:
    QTemporaryDir m_dir;
};

} // namespace run::testing
