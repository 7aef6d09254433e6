#pragma once

namespace vorlo {

// The state of a select-all check box: nothing, some or every row selected.
enum class SelectAllTriState { none, mixed, all };

}  // namespace vorlo
