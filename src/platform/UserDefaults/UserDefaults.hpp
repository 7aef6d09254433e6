#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/Subscription/ObserverList.hpp"

namespace vorlo {

// Settings and remembered state, kept in one JSON file. Reads look in three
// places in turn: the launch-argument domain ("-key value" pairs, never written
// back), the stored values, then the registered defaults (never stored).
class UserDefaults {
  public:
    using Clock = std::chrono::system_clock;
    using ChangeHandler = std::function<void(const std::string& key)>;

    // `filePath`: where the stored values live. `launchArguments`: the program's
    // arguments after argv[0]; each "-key value" pair becomes an argument value.
    explicit UserDefaults(std::string filePath,
                          const std::vector<std::string>& launchArguments = {});

    // The app's defaults: $XDG_CONFIG_HOME/local.glimbrook.vavez.orvell.app/defaults.json
    // (else ~/.config/...). `configure` must run before the first use to pass
    // the launch arguments; tests may replace the instance.
    static UserDefaults& standard();
    static void configureStandard(const std::vector<std::string>& launchArguments);
    static void setStandardForTesting(std::shared_ptr<UserDefaults> defaults);
    static std::string standardFilePath();

    void registerDefaults(const nlohmann::json& values);

    // The raw value, or nothing when no domain has the key.
    std::optional<nlohmann::json> object(const std::string& key) const;

    // Typed reads, coerced the way the platform's defaults coerce: strings such
    // as "YES", "true" or "1" read as true, numeric strings as numbers. A missing
    // or unconvertible value reads as false / 0 / nothing.
    bool boolForKey(const std::string& key) const;
    std::int64_t integerForKey(const std::string& key) const;
    double doubleForKey(const std::string& key) const;
    std::optional<std::string> stringForKey(const std::string& key) const;
    std::optional<Clock::time_point> dateForKey(const std::string& key) const;
    std::optional<std::vector<std::uint8_t>> dataForKey(const std::string& key) const;
    std::optional<std::vector<std::string>> stringArrayForKey(const std::string& key) const;

    void set(const std::string& key, nlohmann::json value);
    void setBool(const std::string& key, bool value) { set(key, value); }
    void setInteger(const std::string& key, std::int64_t value) { set(key, value); }
    void setDouble(const std::string& key, double value) { set(key, value); }
    void setString(const std::string& key, const std::string& value) { set(key, value); }
    void setDate(const std::string& key, Clock::time_point value);
    void setData(const std::string& key, const std::vector<std::uint8_t>& value);
    void setStringArray(const std::string& key, const std::vector<std::string>& value);

    // JSON-encoded values (what the original stores as encoded data).
    template <class T>
    std::optional<T> decoded(const std::string& key) const {
        auto value = object(key);
        if (!value) {
            return std::nullopt;
        }
        try {
            return value->get<T>();
        } catch (const nlohmann::json::exception&) {
            return std::nullopt;
        }
    }
    template <class T>
    void setEncoded(const std::string& key, const T& value) {
        set(key, nlohmann::json(value));
    }

    void removeObject(const std::string& key);
    std::vector<std::string> storedKeys() const;
    // Removes every stored value and the file itself.
    void removePersistentDomain();

    // Called after each change of a stored value, with its key; returns a token
    // whose destruction ends the subscription.
    Subscription onChange(ChangeHandler handler);

    const std::string& filePath() const { return filePath_; }

  private:
    // Reads the file into the stored values; the caller holds the lock.
    void load();
    // Reads the file again and lets `edit` change the stored values, then
    // saves them, all under a lock that every process of the user shares.
    // Returns whether `edit` changed anything.
    bool change(const std::function<bool(nlohmann::json&)>& edit);
    void notify(const std::string& key);

    std::string filePath_;
    // The file on disk did not read: the first save keeps it aside.
    bool keepFileAside_ = false;
    // The last save failed: the values in memory are ahead of the file.
    bool hasUnsavedValues_ = false;
    mutable std::recursive_mutex mutex_;
    nlohmann::json stored_ = nlohmann::json::object();
    nlohmann::json registered_ = nlohmann::json::object();
    std::map<std::string, std::string> arguments_;
    ObserverList<const std::string&> handlers_;
};

}  // namespace vorlo
