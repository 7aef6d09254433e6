/*
 * Turns the state of the scan queue into what a waiting screen shows. scanWaitStatus reduces the
 * queue to one status, ScanWaitCopy supplies a screen's texts, and ScanStatusPlaceholder joins the
 * two into a body and a subtitle. The body passes the status through ScanWaitCopy::shown first,
 * which replaces a scanning status that the copy has no texts for. ScanningRing::angle stands
 * apart and needs just a time and the motion setting.
 */
#include "core/Screens/Shell/ScanWaitStatus.hpp"

#include <cmath>

#include "platform/Bundle/Bundle.hpp"

namespace vorlo {

namespace {
std::string tr(const char* text) {
    return Bundle::localizedString(text);
}
}  // namespace

// Running is tested before queued, so a step that is both counts as scanning. The queue's active
// step goes along with waiting, so the placeholder can name what it waits behind.
ScanWaitStatus scanWaitStatus(const ScanQueueState& queue, ScanStep step, bool isScanning) {
    if (isScanning || queue.active == step) {
        return ScanWaitStatus::scanning();
    }
    if (!queue.isQueued(step)) {
        return ScanWaitStatus::notScanned();
    }
    return ScanWaitStatus::waiting(queue.active);
}

const ScanWaitCopy& ScanWaitCopy::largeFiles() {
    // Built on the first call and kept until the program ends, so the reference stays valid and
    // the texts are looked up just once.
    static const ScanWaitCopy copy{std::nullopt, tr("Waiting to look for large files"),
                                   tr("Large files not scanned yet"),
                                   tr("Use Scan to look for large files.")};
    return copy;
}

const ScanWaitCopy& ScanWaitCopy::apps() {
    static const ScanWaitCopy copy{std::nullopt, tr("Waiting to find your apps"),
                                   tr("Apps not scanned yet"), tr("Use Rescan to find your apps.")};
    return copy;
}

const ScanWaitCopy& ScanWaitCopy::devTools() {
    static const ScanWaitCopy copy{
        Scanning{"hammer", tr("Looking for developer folders"),
                 tr("Glimbrook is checking tool caches, simulators, and your projects.")},
        tr("Waiting to look for developer folders"), tr("Developer Tools not scanned yet"),
        tr("Use Scan to look for developer folders.")};
    return copy;
}

ScanWaitStatus ScanWaitCopy::shown(const ScanWaitStatus& status) const {
    // ScanStatusPlaceholder::make reads copy.scanning without a check for the scanning kind, so
    // this replacement must stay ahead of it. The step itself is the one running, so there is no
    // other step to name as behind.
    if (status.kind == ScanWaitStatus::Kind::scanning && !scanning) {
        return ScanWaitStatus::waiting(std::nullopt);
    }
    return status;
}

std::string ScanQueueLabels::queued() {
    static const std::string label = tr("Up next...");
    return label;
}

ScanStatusPlaceholder ScanStatusPlaceholder::make(const ScanWaitStatus& status,
                                                  const ScanWaitCopy& copy,
                                                  std::optional<std::string> lastScanLine) {
    ScanStatusPlaceholder placeholder;
    placeholder.lastScanLine = std::move(lastScanLine);
    const ScanWaitStatus shown = copy.shown(status);
    switch (shown.kind) {
        case ScanWaitStatus::Kind::notScanned:
            placeholder.symbol = Symbol::magnifyingGlass;
            placeholder.title = copy.notScannedTitle;
            placeholder.detail = copy.notScannedDetail;
            break;
        case ScanWaitStatus::Kind::scanning:
            placeholder.symbol = Symbol::ring;
            placeholder.ringSymbol = copy.scanning->symbol;
            placeholder.title = copy.scanning->title;
            placeholder.detail = copy.scanning->detail;
            break;
        case ScanWaitStatus::Kind::waiting:
            placeholder.symbol = Symbol::progress;
            placeholder.title = copy.waitingTitle;
            // Without a step ahead, which includes a scanning status replaced by shown, the text
            // just says that the scan starts in a moment.
            placeholder.detail = shown.behind ? tr("Starts after Glimbrook finishes scanning ") +
                                                    displayName(*shown.behind) + "."
                                              : tr("Starts in a moment.");
            break;
    }
    return placeholder;
}

std::string ScanStatusPlaceholder::subtitle(const ScanWaitStatus& status,
                                            const ScanWaitCopy& copy) {
    // A screen without texts of its own for a running scan shows the waiting
    // body meanwhile, but its subtitle still says the scan runs.
    if (status.kind == ScanWaitStatus::Kind::scanning) {
        return tr("Scanning…");
    }
    switch (copy.shown(status).kind) {
        case ScanWaitStatus::Kind::notScanned:
            return tr("Not scanned yet");
        case ScanWaitStatus::Kind::scanning:
            return tr("Scanning…");
        case ScanWaitStatus::Kind::waiting:
            break;
    }
    return ScanQueueLabels::queued();
}

double ScanningRing::angle(double secondsSinceReference, bool reduceMotion) {
    if (reduceMotion) {
        return -90;
    }
    constexpr double period = 1.1;
    double phase = std::fmod(secondsSinceReference, period);
    if (phase < 0) {
        phase += period;
    }
    const double p = phase / period;
    // Blends an ease-in, ease-out curve (65%) with steady motion (35%), so the arc does not come
    // to a stop at the ends of a turn. For p = 0.25, eased is 0.125 and the angle is 60.75 - 90 =
    // -29.25°; at p = 0.5 it is 90°.
    const double eased = p < 0.5 ? 2 * p * p : 1 - (2 - 2 * p) * (2 - 2 * p) / 2;
    return (0.65 * eased + 0.35 * p) * 360 - 90;
}

}  // namespace vorlo
