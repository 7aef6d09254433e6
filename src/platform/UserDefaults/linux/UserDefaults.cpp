/*
 * Keeps settings as one JSON object in memory and saves it to a file after each edit. Reads go
 * through object(), which looks in the launch arguments, then the stored values, then the
 * registered defaults, and the typed getters convert what it finds. Setters and removeObject() go
 * through change(), which takes the lock, rereads the file, edits and writes, and handlers are
 * notified only once the lock is released. The standard instance is built on first use from the
 * arguments last given to configureStandard().
 */
#include "platform/UserDefaults/UserDefaults.hpp"

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>

#include "platform/Base64/Base64.hpp"
#include "platform/CheckedNumbers/CheckedNumbers.hpp"
#include "platform/FileSystem/AtomicFile.hpp"
#include "platform/FileSystem/BoundedJSON.hpp"
#include "platform/FileSystem/StateFileLock.hpp"

namespace vorlo {

namespace {

// Dates and data are stored as tagged objects so they read back as what they were.
constexpr const char* kDateTag = "$date";
constexpr const char* kDataTag = "$data";

// Writes UTC with exactly three digits of milliseconds, the form parseIsoDate() reads back;
// anything finer than a millisecond is dropped.
std::string isoDate(UserDefaults::Clock::time_point date) {
    auto seconds = std::chrono::duration_cast<std::chrono::seconds>(date.time_since_epoch());
    auto millis = std::chrono::duration_cast<std::chrono::milliseconds>(date.time_since_epoch()) -
                  std::chrono::duration_cast<std::chrono::milliseconds>(seconds);
    std::time_t t = static_cast<std::time_t>(seconds.count());
    // Before 1970 duration_cast rounds towards zero, so the remainder is negative and a second
    // must be borrowed. At -1250 ms, seconds is -1 and millis -250, which become t = -2 and 750:
    // 1969-12-31T23:59:58.750Z.
    if (millis.count() < 0) {
        t -= 1;
        millis += std::chrono::seconds(1);
    }
    std::tm utc{};
    gmtime_r(&t, &utc);
    char text[40];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S", &utc);
    char full[48];
    std::snprintf(full, sizeof full, "%s.%03dZ", text, static_cast<int>(millis.count()));
    return full;
}

std::optional<UserDefaults::Clock::time_point> parseIsoDate(const std::string& text) {
    std::tm utc{};
    int millis = 0;
    int consumed = 0;
    // %n stores how many characters were read, so the fraction can be looked for right behind the
    // seconds. It does not count towards the six fields.
    if (std::sscanf(text.c_str(), "%4d-%2d-%2dT%2d:%2d:%2d%n", &utc.tm_year, &utc.tm_mon,
                    &utc.tm_mday, &utc.tm_hour, &utc.tm_min, &utc.tm_sec, &consumed) != 6) {
        return std::nullopt;
    }
    if (text.size() > static_cast<std::size_t>(consumed) && text[consumed] == '.') {
        std::sscanf(text.c_str() + consumed + 1, "%3d", &millis);
    }
    // struct tm counts years from 1900 and months from 0. timegm() then takes the fields as UTC,
    // whatever the local time zone.
    utc.tm_year -= 1900;
    utc.tm_mon -= 1;
    const std::time_t t = timegm(&utc);
    // Only dates the clock can hold (about 1678 to 2261) read back.
    const auto whole = CheckedNumbers::timePointFromSeconds(std::chrono::seconds(t));
    // The last second before the clock's maximum is refused as well, because adding up to 999 ms
    // to it below could overflow.
    if (t == static_cast<std::time_t>(-1) || millis < 0 || millis > 999 || !whole ||
        *whole > UserDefaults::Clock::time_point::max() - std::chrono::seconds(1)) {
        return std::nullopt;
    }
    return *whole + std::chrono::milliseconds(millis);
}

// Words match in any letter case; other text counts by its leading whole number, so "12abc" is
// true, "0" is false and "abc" gives nothing. Null, arrays and objects give nothing too.
std::optional<bool> coerceBool(const nlohmann::json& v) {
    if (v.is_boolean()) {
        return v.get<bool>();
    }
    if (v.is_number()) {
        return v.get<double>() != 0;
    }
    if (v.is_string()) {
        std::string s = v.get<std::string>();
        for (auto& c : s) {
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        }
        if (s == "yes" || s == "true") {
            return true;
        }
        if (s == "no" || s == "false") {
            return false;
        }
        char* end = nullptr;
        long n = std::strtol(s.c_str(), &end, 10);
        if (end != s.c_str()) {
            return n != 0;
        }
    }
    return std::nullopt;
}

// Text counts by its leading number, so "3.5 GB" gives 3.5. Text that does not start with a number
// gives nothing, which the getters turn into 0.
std::optional<double> coerceNumber(const nlohmann::json& v) {
    if (v.is_number()) {
        return v.get<double>();
    }
    if (v.is_boolean()) {
        return v.get<bool>() ? 1.0 : 0.0;
    }
    if (v.is_string()) {
        const std::string s = v.get<std::string>();
        char* end = nullptr;
        double d = std::strtod(s.c_str(), &end);
        if (end != s.c_str()) {
            return d;
        }
    }
    return std::nullopt;
}

// Takes "-key value" pairs, the last one winning for a repeated key. From {"app", "-Theme",
// "dark", "--x", "-N", "-5"} come Theme = "dark" and N = "-5": the value is taken whatever it
// looks like, and words with two dashes are passed over. A key at the very end has no value and is
// ignored.
std::map<std::string, std::string> parseArguments(const std::vector<std::string>& args) {
    std::map<std::string, std::string> result;
    for (std::size_t i = 0; i + 1 < args.size(); ++i) {
        const std::string& a = args[i];
        if (a.size() > 1 && a[0] == '-' && a[1] != '-') {
            result[a.substr(1)] = args[i + 1];
            ++i;
        }
    }
    return result;
}

// Guards the two variables below it; each function that touches them takes it first.
std::mutex standardMutex;
std::shared_ptr<UserDefaults> standardInstance;
std::vector<std::string> standardArguments;

}  // namespace

UserDefaults::UserDefaults(std::string filePath, const std::vector<std::string>& launchArguments)
    : filePath_(std::move(filePath)), arguments_(parseArguments(launchArguments)) {
    load();
}

std::string UserDefaults::standardFilePath() {
    std::string base;
    // Only an absolute XDG_CONFIG_HOME counts; a relative or empty one falls through to HOME.
    if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg && *xdg == '/') {
        base = xdg;
    } else if (const char* home = std::getenv("HOME"); home && *home) {
        base = std::string(home) + "/.config";
    } else {
        base = "/tmp";
    }
    return base + "/local.glimbrook.vavez.orvell.app/defaults.json";
}

UserDefaults& UserDefaults::standard() {
    std::lock_guard lock(standardMutex);
    if (!standardInstance) {
        standardInstance = std::make_shared<UserDefaults>(standardFilePath(), standardArguments);
    }
    return *standardInstance;
}

// Dropping the instance makes the next standard() call build a new one, which reads the file again
// and uses these arguments.
void UserDefaults::configureStandard(const std::vector<std::string>& launchArguments) {
    std::lock_guard lock(standardMutex);
    standardArguments = launchArguments;
    standardInstance.reset();
}

void UserDefaults::setStandardForTesting(std::shared_ptr<UserDefaults> defaults) {
    std::lock_guard lock(standardMutex);
    standardInstance = std::move(defaults);
}

// Takes no lock itself: change() calls it with mutex_ held, and the constructor before the object
// is shared. A missing file gives an empty object, and a readable JSON object replaces stored_.
// Everything else, a refused file included, ends with keepFileAside_ set.
void UserDefaults::load() {
    AtomicFile::StateFile file = AtomicFile::readState(filePath_);
    // A file that cannot be read at all leaves what was read before.
    if (file.status != AtomicFile::StateFile::Status::refused) {
        stored_ = nlohmann::json::object();
        keepFileAside_ = false;
    }
    if (file.status == AtomicFile::StateFile::Status::missing) {
        return;
    }
    // A file nested too deep for the values to be copied and written back
    // safely counts as damaged, like one that is no JSON at all.
    if (file.status == AtomicFile::StateFile::Status::read) {
        if (auto parsed = BoundedJSON::parse(file.contents); parsed && parsed->is_object()) {
            stored_ = std::move(*parsed);
            return;
        }
    }
    // A damaged file is kept beside its replacement once that is written,
    // never silently overwritten.
    keepFileAside_ = true;
    std::fprintf(stderr, "Glimbrook: settings file %s is damaged and will be kept aside\n",
                 filePath_.c_str());
}

// The result tells whether the edit changed stored_, not whether the file was saved. The file lock
// is held from the reread to the write, so that another process using the same lock cannot save in
// between and have its values lost.
bool UserDefaults::change(const std::function<bool(nlohmann::json&)>& edit) {
    std::lock_guard lock(mutex_);
    // Another process (the watch agent) may have saved since this one read.
    StateFileLock shared(filePath_);
    // After a failed save, memory holds values the file lacks, and rereading would throw them
    // away. They stay and go out with the next successful write.
    if (!hasUnsavedValues_) {
        load();
    }
    // An edit that reports no change leaves the file unwritten.
    if (!edit(stored_)) {
        return false;
    }
    if (auto error = AtomicFile::write(
            filePath_, stored_.dump(2),
            keepFileAside_ ? AtomicFile::Original::keepAside : AtomicFile::Original::replace)) {
        std::fprintf(stderr, "Glimbrook: cannot save settings: %s\n", error->c_str());
        // Still counts as a change, since the getters already return the new value. The
        // damaged-file flag stays as it was, so the next attempt treats the original the same way.
        hasUnsavedValues_ = true;
        return true;
    }
    keepFileAside_ = false;
    hasUnsavedValues_ = false;
    return true;
}

// Merges by top-level key, a later registration replacing an earlier one for the same key. These
// values are never written to the file, and anything but an object is ignored.
void UserDefaults::registerDefaults(const nlohmann::json& values) {
    std::lock_guard lock(mutex_);
    if (values.is_object()) {
        registered_.update(values);
    }
}

// Returns a copy, so the caller can use it after the lock is gone. Launch arguments come back as
// strings, which is why the number and bool getters must accept text: with "-Count 3",
// integerForKey("Count") gives 3.
std::optional<nlohmann::json> UserDefaults::object(const std::string& key) const {
    std::lock_guard lock(mutex_);
    if (auto it = arguments_.find(key); it != arguments_.end()) {
        return nlohmann::json(it->second);
    }
    if (auto it = stored_.find(key); it != stored_.end()) {
        return *it;
    }
    if (auto it = registered_.find(key); it != registered_.end()) {
        return *it;
    }
    return std::nullopt;
}

bool UserDefaults::boolForKey(const std::string& key) const {
    auto v = object(key);
    return v ? coerceBool(*v).value_or(false) : false;
}

std::int64_t UserDefaults::integerForKey(const std::string& key) const {
    auto v = object(key);
    if (!v) {
        return 0;
    }
    // Integers skip the detour through double, which is exact only up to 2^53: 9007199254740993
    // would come back as 9007199254740992.
    if (v->is_number_integer()) {
        return v->get<std::int64_t>();
    }
    return CheckedNumbers::int64FromDouble(coerceNumber(*v).value_or(0)).value_or(0);
}

double UserDefaults::doubleForKey(const std::string& key) const {
    auto v = object(key);
    return v ? coerceNumber(*v).value_or(0) : 0;
}

// Numbers are turned into text, but booleans, arrays and objects give nothing.
std::optional<std::string> UserDefaults::stringForKey(const std::string& key) const {
    auto v = object(key);
    if (!v) {
        return std::nullopt;
    }
    if (v->is_string()) {
        return v->get<std::string>();
    }
    if (v->is_number_integer()) {
        return std::to_string(v->get<std::int64_t>());
    }
    if (v->is_number()) {
        return v->dump();
    }
    return std::nullopt;
}

std::optional<UserDefaults::Clock::time_point> UserDefaults::dateForKey(
    const std::string& key) const {
    auto v = object(key);
    // Only the tagged object counts as a date; a plain string gives nothing even if it spells one.
    if (v && v->is_object() && v->contains(kDateTag) && (*v)[kDateTag].is_string()) {
        return parseIsoDate((*v)[kDateTag].get<std::string>());
    }
    return std::nullopt;
}

std::optional<std::vector<std::uint8_t>> UserDefaults::dataForKey(const std::string& key) const {
    auto v = object(key);
    if (v && v->is_object() && v->contains(kDataTag) && (*v)[kDataTag].is_string()) {
        return Base64::decode((*v)[kDataTag].get<std::string>());
    }
    return std::nullopt;
}

// One element that is not a string voids the whole list, whereas an empty array gives an empty
// list.
std::optional<std::vector<std::string>> UserDefaults::stringArrayForKey(
    const std::string& key) const {
    auto v = object(key);
    if (!v || !v->is_array()) {
        return std::nullopt;
    }
    std::vector<std::string> result;
    for (const auto& element : *v) {
        if (!element.is_string()) {
            return std::nullopt;
        }
        result.push_back(element.get<std::string>());
    }
    return result;
}

// Notifies even when the value equals the old one or could not be saved. The call comes after
// change() has released mutex_, so a handler can read settings.
void UserDefaults::set(const std::string& key, nlohmann::json value) {
    change([&](nlohmann::json& stored) {
        stored[key] = std::move(value);
        return true;
    });
    notify(key);
}

void UserDefaults::setDate(const std::string& key, Clock::time_point value) {
    set(key, nlohmann::json{{kDateTag, isoDate(value)}});
}

void UserDefaults::setData(const std::string& key, const std::vector<std::uint8_t>& value) {
    set(key, nlohmann::json{{kDataTag, Base64::encode(value)}});
}

void UserDefaults::setStringArray(const std::string& key, const std::vector<std::string>& value) {
    set(key, nlohmann::json(value));
}

void UserDefaults::removeObject(const std::string& key) {
    // erase() returns how many entries went, so an absent key causes neither a write nor a
    // notification.
    if (change([&](nlohmann::json& stored) { return stored.erase(key) > 0; })) {
        notify(key);
    }
}

std::vector<std::string> UserDefaults::storedKeys() const {
    std::lock_guard lock(mutex_);
    std::vector<std::string> keys;
    for (auto it = stored_.begin(); it != stored_.end(); ++it) {
        keys.push_back(it.key());
    }
    return keys;
}

void UserDefaults::removePersistentDomain() {
    // The keys are collected before the clear, as nothing would be left afterwards to tell the
    // handlers about.
    std::vector<std::string> keys = storedKeys();
    {
        std::lock_guard lock(mutex_);
        stored_ = nlohmann::json::object();
        std::error_code ec;
        // With an error code, remove() does not throw, and a file that is already gone is no
        // error.
        std::filesystem::remove(filePath_, ec);
    }
    for (const auto& key : keys) {
        notify(key);
    }
}

Subscription UserDefaults::onChange(ChangeHandler handler) {
    return handlers_.subscribe(std::move(handler));
}

void UserDefaults::notify(const std::string& key) {
    handlers_.notify(key);
}

}  // namespace vorlo
