/*
 * Compares the queue's active step with this category's own at each call.
 */
#include "core/Store/AwaitedCategoryResults.hpp"

#include "core/Store/VorloStore.hpp"

namespace vorlo {

bool AwaitedCategoryResults::isScanning() const {
    return store_.scanQueue().active == scanStep();
}

}  // namespace vorlo
