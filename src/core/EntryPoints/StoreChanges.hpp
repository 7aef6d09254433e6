#pragma once

#include <functional>

#include "core/Utilities/MainTask.hpp"

namespace vorlo {

class VorloStore;

// Following the store's published state as it changes: the condition is read
// now and again after each batch of changes, with no polling and no time
// limit.
namespace StoreChanges {

// Returns once `holds` is true, or when the waiting task is cancelled.
MainTask<void> until(VorloStore& store, std::function<bool()> holds);

}  // namespace StoreChanges
}  // namespace vorlo
