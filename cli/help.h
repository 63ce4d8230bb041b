#pragma once
// Help texts, built from the tables of criteria options.

#include "cli/options.h"

#include <QString>

namespace cli {

QString programHelp();
QString searchHelp(Tab tab);
QString indexHelp();
QString describeHelp();
QString versionText();

} // namespace cli
