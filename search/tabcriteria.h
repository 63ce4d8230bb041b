#pragma once

// The criteria of one search: the record of the tab it runs on. The
// alternatives are in the order of the dialog's tabs, so that the index of
// the alternative is the index of the tab.

#include <variant>

#include "search/criteria.h"

namespace search {

using Criteria = std::variant<AdvancedCriteria, TelescopeCriteria, PhotoCriteria, MicroCriteria>;

} // namespace search
