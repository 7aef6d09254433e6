#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <stop_token>
#include <string>
#include <vector>

#include "core/LargeFiles/AIModelScanPolicy.hpp"
#include "core/LargeFiles/LargeFile.hpp"
#include "core/Safety/ScanAccess.hpp"
#include "core/Scanning/ScanStream.hpp"

namespace vorlo {

// Finds downloaded AI models and reports each as one large-file row of the
// AI model category: the models of the eleven known stores (an Ollama
// manifest with the blobs only it uses, a Hugging Face hub folder, a model
// folder or weight file of a folder store), or loose weight files and
// bundles in the cache and support folders. A pass yields its rows only
// after it has collected them all.
class AIModelScanner {
  public:
    enum class Pass { knownStores, looseWeights };

    struct Options {
        std::int64_t minBytes = 0;
        // 0 or less: any age.
        int staleDays = 0;
        ScanAccess access = ScanAccess::limited;
        Pass pass = Pass::knownStores;
        // By default the current user's home folder and the process environment.
        std::optional<std::string> home;
        std::optional<AIModelScanPolicy::Environment> environment;
    };

    using Stream = ScanStream<LargeFile>;

    // Starts one pass on the shared executor at once; its rows reach
    // `onEvent` after the pass has collected them all, `onFinish` runs last.
    // Cancelling or dropping the stream stops the pass.
    static std::unique_ptr<Stream> scanStream(Options options, Stream::OnEvent onEvent,
                                              Stream::OnFinish onFinish = {});

    // The floor of the loose-weight sweep (100 MiB).
    static constexpr std::int64_t kLooseWeightFloor = 104'857'600;

    // Collects the pass's rows, then yields those at or above `minBytes`
    // that pass the age filter, stopping as soon as `stop` is requested.
    static void run(const Options& options, const std::function<void(LargeFile)>& yield,
                    std::stop_token stop = {});

    static std::vector<LargeFile> knownStoreModels(
        const std::string& home, const AIModelScanPolicy::Environment& environment,
        ScanAccess access, std::stop_token stop = {});
    // The sweep for weights outside every known store, over at most four
    // workers; `isCancelled` is asked at every entry and item.
    static std::vector<LargeFile> looseWeights(const std::string& home,
                                               const AIModelScanPolicy::Environment& environment,
                                               ScanAccess access, std::int64_t sizeFloor,
                                               const std::function<bool()>& isCancelled = {});

    // "llama3:8b" for ".../manifests/registry/library/llama3/8b".
    static std::string ollamaModelName(const std::string& manifest,
                                       const std::string& manifestRoot);
    // Only "sha256:" and 64 lower-case hexadecimal digits may name a blob;
    // anything else could name a path outside the blobs folder.
    static bool isValidOllamaDigest(const std::string& digest);
};

}  // namespace vorlo
