#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/Subscription/Subscription.hpp"

// The app's own in-memory caches of icons and thumbnails, which the memory
// tools empty on request. Each cache registers how to empty itself for as long
// as it lives; nothing on disk is touched, and the caches fill again as screens
// ask for pictures.
namespace vorlo::InMemoryImageCaches {

// Registers `clear`; the registration ends with the returned token.
Subscription add(std::string name, std::function<void()> clear);
// Empties every registered cache.
void clearAll();

}  // namespace vorlo::InMemoryImageCaches
