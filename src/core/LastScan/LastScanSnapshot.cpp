#include "core/LastScan/LastScanSnapshot.hpp"

#include <algorithm>
#include <utility>
#include <vector>

#include "core/LastScan/LastScanPathCheck.hpp"
#include "core/Utilities/Executor.hpp"
#include "platform/Bundle/Bundle.hpp"
#include "platform/FileSystem/BoundedJSON.hpp"
#include "platform/LargePages/LargePages.hpp"

namespace vorlo {

namespace {

// Rows written before the text's room for the rest of a section is taken.
constexpr std::size_t kSampleRows = 64;

// Room in `text` for `remaining` more rows the size of the `sampled` rows
// written since `start`, with some to spare, taken at once (backed by large
// pages where the system has them): grown by doubling instead, a text of
// many rows would be copied and mapped afresh again and again.
void reserveForRows(std::string& text, std::size_t start, std::size_t sampled,
                    std::size_t remaining) {
    const std::size_t perRow = (text.size() - start) / sampled;
    const std::size_t wanted = text.size() + perRow * remaining / 8 * 9 + 4096;
    if (wanted > text.capacity()) {
        text.reserve(wanted);
        LargePages::advise(text.data(), text.capacity());
    }
}

template <class Row>
void putSection(JSONWriter& writer, std::string& text, LastScanSection key,
                const std::optional<LastScanSnapshot::Section<Row>>& section) {
    if (!section) {
        return;
    }
    writer.key(rawValue(key));
    writer.beginObject();
    LastScanCoding::putDate(writer, "savedAt", section->savedAt);
    writer.key("rows");
    writer.beginArray();
    const std::size_t start = text.size();
    const std::vector<Row>& rows = section->rows;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        writeJSON(writer, rows[i]);
        if (i + 1 == kSampleRows && rows.size() > kSampleRows) {
            reserveForRows(text, start, kSampleRows, rows.size() - kSampleRows);
        }
    }
    writer.endArray();
    writer.endObject();
}

// Rows decoded by one task: many, so that handing tasks over costs little
// beside decoding them.
constexpr std::size_t kRowsPerTask = 4096;

// Each element of `rows` decoded into the row of the same place in `into`;
// a large section in tasks on the shared executor (this thread helps), as a
// launch decodes many rows into fresh memory and waits for them. Throws
// JSONTape::Error when an element is no such row.
template <class Row>
void readRows(const JSONTape::Value& rows, std::vector<Row>& into) {
    std::vector<JSONTape::Value> elements;
    rows.forEachElement(
        [&elements](const JSONTape::Value& element) { elements.push_back(element); });
    into.reserve(elements.size());
    LargePages::advise(into.data(), into.capacity() * sizeof(Row));
    into.resize(elements.size());
    const auto readFrom = [&elements, &into](std::size_t first) {
        const std::size_t end = std::min(elements.size(), first + kRowsPerTask);
        for (std::size_t i = first; i < end; ++i) {
            readJSON(elements[i], into[i]);
        }
    };
    if (elements.size() <= kRowsPerTask) {
        readFrom(0);
        return;
    }
    TaskGroup tasks;
    for (std::size_t first = 0; first < elements.size(); first += kRowsPerTask) {
        tasks.run([&readFrom, first] { readFrom(first); });
    }
    // Rethrows the first error a task met.
    tasks.wait();
}

template <class Row>
std::optional<LastScanSnapshot::Section<Row>> section(const JSONTape::Value& object,
                                                      LastScanSection key,
                                                      const std::set<LastScanSection>& skipped) {
    if (skipped.count(key) != 0) {
        return std::nullopt;
    }
    std::optional<JSONTape::Value> value = object.member(rawValue(key));
    if (!value || value->isNull()) {
        return std::nullopt;
    }
    LastScanSnapshot::Section<Row> result;
    result.savedAt = LastScanCoding::requiredDate(*value, "savedAt");
    readRows(LastScanCoding::requiredMember(*value, "rows"), result.rows);
    return result;
}

}  // namespace

LastScanSnapshot::LastScanSnapshot(std::string appBuild) : appBuild(std::move(appBuild)) {}

std::string LastScanSnapshot::currentAppBuild() {
    return Bundle::infoValue("CFBundleVersion").value_or("unknown");
}

namespace {

// One section of `from` into `into`, moved out of `from` when it is an rvalue.
template <class From>
void copySection(LastScanSnapshot& into, LastScanSection section, From&& from) {
    switch (section) {
        case LastScanSection::appCaches:
            into.appCaches = std::forward<From>(from).appCaches;
            break;
        case LastScanSection::devTools:
            into.devTools = std::forward<From>(from).devTools;
            break;
        case LastScanSection::simulators:
            into.simulators = std::forward<From>(from).simulators;
            break;
        case LastScanSection::runtimes:
            into.runtimes = std::forward<From>(from).runtimes;
            break;
        case LastScanSection::projects:
            into.projects = std::forward<From>(from).projects;
            break;
        case LastScanSection::apps:
            into.apps = std::forward<From>(from).apps;
            break;
        case LastScanSection::leftovers:
            into.leftovers = std::forward<From>(from).leftovers;
            break;
    }
}

}  // namespace

void LastScanSnapshot::copy(LastScanSection section, const LastScanSnapshot& other) {
    copySection(*this, section, other);
}

void LastScanSnapshot::copy(LastScanSection section, LastScanSnapshot&& other) {
    copySection(*this, section, std::move(other));
}

bool LastScanSnapshot::isWritable(const std::string& path, const std::string& home) {
    return LastScanPathCheck(home).isWritable(path);
}

std::optional<std::string> LastScanSnapshot::encoded() const {
    std::string text;
    if (!encode(text)) {
        return std::nullopt;
    }
    return text;
}

bool LastScanSnapshot::encode(std::string& text) const {
    text.clear();
    JSONWriter writer(text);
    writer.beginObject();
    LastScanCoding::put(writer, "version", version);
    LastScanCoding::put(writer, "appBuild", appBuild);
    putSection(writer, text, LastScanSection::appCaches, appCaches);
    putSection(writer, text, LastScanSection::devTools, devTools);
    putSection(writer, text, LastScanSection::simulators, simulators);
    putSection(writer, text, LastScanSection::runtimes, runtimes);
    putSection(writer, text, LastScanSection::projects, projects);
    putSection(writer, text, LastScanSection::apps, apps);
    putSection(writer, text, LastScanSection::leftovers, leftovers);
    writer.endObject();
    return writer.isValid();
}

std::optional<LastScanSnapshot> LastScanSnapshot::decoded(std::string_view text) {
    return decoded(text, {});
}

std::optional<LastScanSnapshot> LastScanSnapshot::decoded(
    std::string_view text, const std::set<LastScanSection>& skipped) {
    // Sections left out need no index: most of a document may be one of them.
    std::vector<std::string_view> skippedNames;
    for (LastScanSection section : skipped) {
        skippedNames.push_back(rawValue(section));
    }
    std::optional<JSONTape> tape =
        JSONTape::parse(text, BoundedJSON::defaultMaxDepth, skippedNames);
    if (!tape) {
        return std::nullopt;
    }
    try {
        const JSONTape::Value object = tape->root();
        LastScanSnapshot snapshot(LastScanCoding::requiredString(object, "appBuild"));
        snapshot.version = LastScanCoding::requiredInt(object, "version");
        snapshot.appCaches = section<SavedCacheItem>(object, LastScanSection::appCaches, skipped);
        snapshot.devTools = section<SavedDevTool>(object, LastScanSection::devTools, skipped);
        snapshot.simulators =
            section<SavedSimulatorDevice>(object, LastScanSection::simulators, skipped);
        snapshot.runtimes =
            section<SavedSimulatorRuntime>(object, LastScanSection::runtimes, skipped);
        snapshot.projects = section<SavedProjectGroup>(object, LastScanSection::projects, skipped);
        snapshot.apps = section<SavedInstalledApp>(object, LastScanSection::apps, skipped);
        snapshot.leftovers = section<SavedLeftover>(object, LastScanSection::leftovers, skipped);
        return snapshot;
    } catch (const JSONTape::Error&) {
        return std::nullopt;
    }
}

}  // namespace vorlo
