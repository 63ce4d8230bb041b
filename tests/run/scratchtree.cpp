#include "scratchtree.h"

#include <QDir>
#include <QFile>

#include <fstream>
#include <iterator>
#include <stdexcept>

namespace run::testing {
namespace fs = std::filesystem;

ScratchTree::ScratchTree() : m_dir(QDir::tempPath() + QStringLiteral("/run-XXXXXX")) {}

ScratchTree::~ScratchTree()
{
    if (!m_dir.isValid())
        return;
    std::error_code ignored;
    fs::remove_all(rootPath(), ignored);
}

fs::path ScratchTree::rootPath() const
{
    return fs::path(rootBytes());
}

std::string ScratchTree::rootBytes() const
{
    return QFile::encodeName(m_dir.path()).toStdString();
}

std::string ScratchTree::pathBytes(const std::string& relative) const
{
    return rootBytes() + '/' + relative;
}

void ScratchTree::addFile(const std::string& relative, const std::string& bytes)
{
    const fs::path p = rootPath() / fs::path(relative);
    fs::create_directories(p.parent_path());
    std::ofstream out(p, std::ios::binary);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out)
        throw std::runtime_error("cannot write " + p.string());
}

void ScratchTree::addFolder(const std::string& relative)
{
    fs::create_directories(rootPath() / fs::path(relative));
}

void ScratchTree::addLink(const std::string& relative, const std::string& target)
{
    const fs::path p = rootPath() / fs::path(relative);
    fs::create_directories(p.parent_path());
    fs::create_symlink(fs::path(target), p);
}

ScratchTree::ScanKey ScratchTree::scanKey(const std::string& relative) const
{
    ScanKey key;
    const fs::path rel(relative);
    for (auto it = rel.begin(); it != rel.end(); ++it) {
        const bool last = std::next(it) == rel.end();
        const std::string name = it->string();
        // Files (0) before folders (1), then by name without regard to case,
        // then by its exact bytes.
        key.push_back({last ? 0 : 1, QString::fromStdString(name).toCaseFolded(), name});
    }
    return key;
}

QString ScratchTree::path(const std::string& relative) const
{
    return root() + QLatin1Char('/') + QString::fromStdString(relative);
}

} // namespace run::testing
