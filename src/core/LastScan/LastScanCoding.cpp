/*
 * Translates between a saved document's JSON values and the C++ values of a snapshot, one member
 * at a time. Reading runs from a typed reader through requiredMember or optionalMember to the raw
 * value, then through dateValue or urlValue where the form needs checking. A failure leaves as an
 * exception, so no reader returns a half-read value. The put functions mirror the readers and
 * write the key just before its value, into an object the caller has already begun.
 */
#include "core/LastScan/LastScanCoding.hpp"

#include <cmath>

#include "core/Utilities/FileURL.hpp"

namespace vorlo::LastScanCoding {

namespace {

constexpr double kReferenceEpoch = 978307200.0;  // 2001-01-01T00:00:00Z in Unix seconds

// Being noreturn lets callers dereference an optional right after their check without another
// branch.
[[noreturn]] void unreadable(const std::string& reason) {
    throw JSONTape::Error(reason);
}

// The finite test has to stand on its own: NaN compares false with everything, so the range test
// alone would let it through.
Date dateValue(const JSON& value) {
    const double seconds = value.number();
    // Out of the clock's range (about ±292 years) is no date this app wrote.
    if (!std::isfinite(seconds) || std::fabs(seconds) > 9.0e9) {
        unreadable("date out of range");
    }
    return seconds;
}

std::string urlValue(const JSON& value) {
    std::optional<std::string> path = FileURL::path(value.string());
    if (!path) {
        unreadable("not a file URL");
    }
    return *std::move(path);
}

// Absent and null become one case here. Required and optional readers both come through this
// function, so they cannot disagree about null.
std::optional<JSON> optionalMember(const JSON& object, const char* key) {
    std::optional<JSON> value = object.member(key);
    if (value && value->isNull()) {
        return std::nullopt;
    }
    return value;
}

// Only absence gives nothing. What `read` throws passes through, so a value of the wrong type is
// not mistaken for a missing one.
template <class Read>
auto optionalValue(const JSON& object, const char* key, Read&& read)
    -> std::optional<decltype(read(object))> {
    std::optional<JSON> value = optionalMember(object, key);
    if (!value) {
        return std::nullopt;
    }
    return read(*value);
}

}  // namespace

// Unix second 978307200.5 gives 0.5, and moments before 2001 come out negative. A double near
// today's Unix time steps by about a quarter of a microsecond, so finer clock ticks are rounded
// away.
Date date(std::chrono::system_clock::time_point time) {
    const auto sinceUnix = std::chrono::duration<double>(time.time_since_epoch()).count();
    return sinceUnix - kReferenceEpoch;
}

// The cast cuts toward zero, dropping any fraction of a clock tick.
std::chrono::system_clock::time_point timePoint(Date date) {
    const auto sinceUnix = std::chrono::duration<double>(date + kReferenceEpoch);
    return std::chrono::system_clock::time_point(
        std::chrono::duration_cast<std::chrono::system_clock::duration>(sinceUnix));
}

JSON requiredMember(const JSON& object, const char* key) {
    std::optional<JSON> value = optionalMember(object, key);
    if (!value) {
        unreadable(std::string("missing \"") + key + "\"");
    }
    return *value;
}

std::string requiredString(const JSON& object, const char* key) {
    return requiredMember(object, key).string();
}

std::int64_t requiredInt(const JSON& object, const char* key) {
    return requiredMember(object, key).integer();
}

bool requiredBool(const JSON& object, const char* key) {
    return requiredMember(object, key).boolean();
}

Date requiredDate(const JSON& object, const char* key) {
    return dateValue(requiredMember(object, key));
}

std::string requiredURL(const JSON& object, const char* key) {
    return urlValue(requiredMember(object, key));
}

// Elements keep their order in the file, and one that is not a string fails the whole list.
std::vector<std::string> requiredStrings(const JSON& object, const char* key) {
    return requiredArray(object, key, [](const JSON& e) { return e.string(); });
}

std::vector<std::string> requiredURLs(const JSON& object, const char* key) {
    return requiredArray(object, key, [](const JSON& e) { return urlValue(e); });
}

// If a name comes up twice, the later size replaces the earlier.
std::map<std::string, std::int64_t> requiredSizes(const JSON& object, const char* key) {
    std::map<std::string, std::int64_t> sizes;
    requiredMember(object, key).forEachMember([&sizes](std::string name, const JSON& value) {
        sizes.insert_or_assign(std::move(name), value.integer());
    });
    return sizes;
}

std::optional<std::string> optionalString(const JSON& object, const char* key) {
    return optionalValue(object, key, [](const JSON& v) { return v.string(); });
}

std::optional<std::int64_t> optionalInt(const JSON& object, const char* key) {
    return optionalValue(object, key, [](const JSON& v) { return v.integer(); });
}

std::optional<Date> optionalDate(const JSON& object, const char* key) {
    return optionalValue(object, key, [](const JSON& v) { return dateValue(v); });
}

std::optional<std::string> optionalURL(const JSON& object, const char* key) {
    return optionalValue(object, key, [](const JSON& v) { return urlValue(v); });
}

void put(JSONWriter& writer, const char* key, const std::string& text) {
    writer.key(key);
    writer.string(text);
}

// A plain int converts equally well to bool, which makes the call ambiguous: pass a std::int64_t.
void put(JSONWriter& writer, const char* key, std::int64_t value) {
    writer.key(key);
    writer.integer(value);
}

// A string literal given as the value would land here, since pointer to bool is preferred over
// building a std::string.
void put(JSONWriter& writer, const char* key, bool value) {
    writer.key(key);
    writer.boolean(value);
}

void putDate(JSONWriter& writer, const char* key, Date value) {
    writer.key(key);
    writer.number(value);
}

namespace {

// The file URL of `path`, in a buffer kept by the thread: a snapshot writes
// one for each of its many rows.
std::string_view urlText(const std::string& path) {
    // The returned view lasts only until the next call on the same thread, so hand it to the
    // writer before converting another path.
    thread_local std::string url;
    // FileURL::append adds to what is there; without this the previous row's URL would stay in
    // front.
    url.clear();
    FileURL::append(url, path);
    return url;
}

}  // namespace

void putURL(JSONWriter& writer, const char* key, const std::string& path) {
    writer.key(key);
    writer.string(urlText(path));
}

// An empty list still writes its key with an empty array, so requiredStrings reads it back as
// empty instead of throwing.
void putStrings(JSONWriter& writer, const char* key, const std::vector<std::string>& texts) {
    writer.key(key);
    writer.beginArray();
    for (const std::string& text : texts) {
        writer.string(text);
    }
    writer.endArray();
}

void putURLs(JSONWriter& writer, const char* key, const std::vector<std::string>& paths) {
    writer.key(key);
    writer.beginArray();
    for (const std::string& path : paths) {
        writer.string(urlText(path));
    }
    writer.endArray();
}

// Names become the member keys, in the map's sorted order: b=2 and a=1 are written as a, then b.
void putSizes(JSONWriter& writer, const char* key,
              const std::map<std::string, std::int64_t>& sizes) {
    writer.key(key);
    writer.beginObject();
    for (const auto& [name, size] : sizes) {
        put(writer, name.c_str(), size);
    }
    writer.endObject();
}

// An empty text is still written; only an absent one leaves the key out, which optionalString
// reads back as nothing.
void putOptional(JSONWriter& writer, const char* key, const std::optional<std::string>& text) {
    if (text) {
        put(writer, key, *text);
    }
}

// Presence decides, not the value: 0 is written.
void putOptional(JSONWriter& writer, const char* key, const std::optional<std::int64_t>& value) {
    if (value) {
        put(writer, key, *value);
    }
}

void putOptionalDate(JSONWriter& writer, const char* key, const std::optional<Date>& value) {
    if (value) {
        putDate(writer, key, *value);
    }
}

void putOptionalURL(JSONWriter& writer, const char* key, const std::optional<std::string>& path) {
    if (path) {
        putURL(writer, key, *path);
    }
}

}  // namespace vorlo::LastScanCoding
