/*
 * Turns each activation of the server's socket into `handedOver` signals, one per accepted launch;
 * `server_` is declared before `notifier_`, because the notifier watches a descriptor the server
 * supplies.
 */
#include "app/InstanceListener.hpp"

namespace vorlo {

InstanceListener::InstanceListener(std::unique_ptr<AppInstanceServer> server, QObject* parent)
    : QObject(parent), server_(std::move(server)), notifier_(server_->fd(), QSocketNotifier::Read) {
    connect(&notifier_, &QSocketNotifier::activated, this, [this] {
        for (const auto& arguments : server_->acceptPending()) {
            QStringList list;
            for (const auto& argument : arguments) {
                list.append(QString::fromStdString(argument));
            }
            emit handedOver(list);
        }
    });
}

}  // namespace vorlo
