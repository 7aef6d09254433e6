#include "core/Deletion/KeptRuntimeDownload.hpp"

#include "core/Utilities/ByteFormatter.hpp"
#include "platform/Bundle/Bundle.hpp"

namespace vorlo {

std::string KeptRuntimeDownload::note() const {
    if (bytes) {
        return Bundle::localizedFormat(
            "macOS kept the %@ download (%@), so that space is still in use.",
            {displayName, formatBytes(*bytes)});
    }
    return Bundle::localizedFormat("macOS kept the %@ download, so that space is still in use.",
                                   {displayName});
}

}  // namespace vorlo
