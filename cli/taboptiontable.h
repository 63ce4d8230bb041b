#pragma once
// The criteria options of one search command, as a table: each entry names
// an option, says what it tests (with its unit) and sets the criteria record
// of the tab from the option's value. The command-line parser and the help
// text both read these tables, so an option exists in one place only.

#include "search/criteria.h"

#include <QString>

#include <vector>

namespace cli {

template <class Criteria>
struct CriterionOption {
  const char* name;       // without the leading "--"
  const char* valueName;  // "RANGE", "near|far", ...
  const char* help;       // what it tests, with its unit
  // Switches the option's group on and stores the value; throws UsageError
  // naming `option` when the value is malformed.
  void (*apply)(Criteria& criteria, const QString& option, const QString& value);
};

template <class Criteria>
struct TabOptionTable {
  const char* command;   // "advanced", "telescope", "photo", "micro"
  const char* summary;   // one line for the program's help
  const char* about;     // the command's help, before the option list
  std::vector<CriterionOption<Criteria>> options;
  // Rejects combinations of options that cannot be searched with; may be
  // null. Throws UsageError.
  void (*check)(const Criteria& criteria);
};

const TabOptionTable<search::AdvancedCriteria>& advancedTab();
const TabOptionTable<search::TelescopeCriteria>& telescopeTab();
const TabOptionTable<search::PhotoCriteria>& photoTab();
const TabOptionTable<search::MicroCriteria>& microTab();

}  // namespace cli
