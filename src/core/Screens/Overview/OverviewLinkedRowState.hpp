#pragma once

namespace vorlo {

// The emphasis an Overview row takes from the storage segment with its id.
enum class OverviewLinkedRowState { normal, emphasized };

}  // namespace vorlo
