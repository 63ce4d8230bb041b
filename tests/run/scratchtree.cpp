#include "scratchtree.h"

#include <QDir>

#include <fstream>
#include <stdexcept>

namespace vxprun::testing {
namespace fs = std::filesystem;

ScratchTree::ScratchTree() : m_dir(QDir::tempPath() + QStringLiteral("/vxprun-XXXXXX")) {}

fs::path ScratchTree::rootPath() const { return fs::path(m_dir.path().toStdString()); }

void ScratchTree::addFile(const std::string& relative, const std::string& bytes) {
  const fs::path p = rootPath() / fs::path(relative);
  fs::create_directories(p.parent_path());
  std::ofstream out(p, std::ios::binary);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!out) throw std::runtime_error("cannot write " + p.string());
}

void ScratchTree::addFolder(const std::string& relative) {
  fs::create_directories(rootPath() / fs::path(relative));
}

void ScratchTree::addLink(const std::string& relative, const std::string& target) {
  const fs::path p = rootPath() / fs::path(relative);
  fs::create_directories(p.parent_path());
  fs::create_symlink(fs::path(target), p);
}

QString ScratchTree::path(const std::string& relative) const {
  return root() + QLatin1Char('/') + QString::fromStdString(relative);
}

}  // namespace vxprun::testing
