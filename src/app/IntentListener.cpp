/*
 * Wakes when the channel's descriptor is readable and passes each accepted request to `handle_`,
 * wrapping the channel's reply as a plain text-and-status function. That wrapper holds its own
 * copy of `reply`, so it can outlive the callback.
 */
#include "app/IntentListener.hpp"

namespace vorlo {

IntentListener::IntentListener(std::unique_ptr<IntentChannel> channel, Handler handle,
                               QObject* parent)
    : QObject(parent),
      channel_(std::move(channel)),
      handle_(std::move(handle)),
      notifier_(channel_->fd(), QSocketNotifier::Read) {
    connect(&notifier_, &QSocketNotifier::activated, this, [this] {
        channel_->acceptPending(
            [this](std::vector<std::string> request, IntentChannel::Reply reply) {
                handle_(std::move(request), [reply](const std::string& text, int status) {
                    reply({text, status});
                });
            });
    });
}

}  // namespace vorlo
