#include "cli/commands.h"

#include "cli/description.h"

#include <cstdio>

namespace cli {

int runDescribe(const DescribeOptions& options) {
  QList<FileDescription> described;
  bool allLoaded = true;
  for (const QString& path : options.files) {
    described.append(describeFile(path));
    allLoaded = allLoaded && described.last().loaded;
  }
  QByteArray out;
  if (options.json) {
    out = describeJson(described);
  } else {
    QString text;
    for (const FileDescription& d : described) {
      if (!text.isEmpty()) text += QLatin1Char('\n');
      text += describeText(d);
    }
    out = text.toUtf8();
  }
  std::fwrite(out.constData(), 1, static_cast<std::size_t>(out.size()), stdout);
  std::fflush(stdout);
  return allLoaded ? 0 : 1;
}

}  // namespace cli
