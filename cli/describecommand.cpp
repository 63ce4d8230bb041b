#include "cli/commands.h"

#include "run/description.h"

#include <cstdio>

namespace cli {

int runDescribe(const DescribeOptions& options) {
  QList<run::FileDescription> described;
  bool allLoaded = true;
  for (const QString& path : options.files) {
    described.append(run::describeFile(path));
    allLoaded = allLoaded && described.last().loaded;
  }
  QByteArray out;
  if (options.json) {
    out = run::describeJson(described);
  } else {
    QString text;
    for (const run::FileDescription& d : described) {
      if (!text.isEmpty()) text += QLatin1Char('\n');
      text += run::describeText(d);
    }
    out = text.toUtf8();
  }
  std::fwrite(out.constData(), 1, static_cast<std::size_t>(out.size()), stdout);
  std::fflush(stdout);
  return allLoaded ? 0 : 1;
}

}  // namespace cli
