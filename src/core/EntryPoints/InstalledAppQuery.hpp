#pragma once

#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "core/EntryPoints/InstalledAppEntity.hpp"

namespace vorlo {

class InstalledAppIndex;

// What the outside actions ask about installed apps: by identity, by typed
// text, or all of them. Each answer starts from the index's current list.
class InstalledAppQuery {
  public:
    explicit InstalledAppQuery(InstalledAppIndex& index,
                               std::function<std::chrono::system_clock::time_point()> now =
                                   std::chrono::system_clock::now);

    // The entities among `ids`, in the list's order; unknown ids are dropped.
    std::vector<InstalledAppEntity> entities(const std::vector<std::string>& ids) const;
    std::vector<InstalledAppEntity> entitiesMatching(const std::string& text) const;
    std::vector<InstalledAppEntity> suggestedEntities() const;

  private:
    InstalledAppIndex& index_;
    std::function<std::chrono::system_clock::time_point()> now_;
};

}  // namespace vorlo
