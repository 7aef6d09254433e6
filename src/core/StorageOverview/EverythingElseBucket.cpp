/*
 * Converts buckets to and from their text names and collects the groups that belong to a bucket,
 * by scanning the constant arrays in the headers.
 */
#include "core/StorageOverview/EverythingElseBucket.hpp"

namespace vorlo {

std::string_view rawValue(EverythingElseBucket bucket) {
    switch (bucket) {
        case EverythingElseBucket::managedInApps:
            return "managedInApps";
        case EverythingElseBucket::yourFiles:
            return "yourFiles";
        case EverythingElseBucket::leftAlone:
            return "leftAlone";
        case EverythingElseBucket::managedByMacOS:
            return "managedByMacOS";
    }
    // Reached just for a value outside the enumerators, such as one made by a cast.
    return "managedInApps";
}

std::optional<EverythingElseBucket> everythingElseBucketFromRawValue(std::string_view raw) {
    for (EverythingElseBucket bucket : allEverythingElseBuckets) {
        if (rawValue(bucket) == raw) {
            return bucket;
        }
    }
    return std::nullopt;
}

// The parameter is called `of` so that `bucket` still names the function called in the loop. For
// managedInApps the result is otherApps, mediaLibraries, mailAndMessages and trash.
std::vector<EverythingElseGroup> groups(EverythingElseBucket of) {
    std::vector<EverythingElseGroup> result;
    for (EverythingElseGroup group : allEverythingElseGroups) {
        if (bucket(group) == of) {
            result.push_back(group);
        }
    }
    return result;
}

}  // namespace vorlo
