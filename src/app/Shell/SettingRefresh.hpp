#pragma once

#include <QMetaObject>
#include <QPointer>
#include <memory>
#include <string>

#include "platform/Subscription/Subscription.hpp"
#include "platform/UserDefaults/UserDefaults.hpp"

namespace vorlo {

// Calls `refresh` on the view model's own thread each time the setting `key`
// changes (settings may change on any thread), for as long as the returned
// token and the view model live.
template <typename ViewModel>
Subscription refreshOnSettingChange(UserDefaults& defaults, std::string key, ViewModel* model,
                                    void (ViewModel::*refresh)()) {
    QPointer<ViewModel> self(model);
    return defaults.onChange([self, key = std::move(key), refresh](const std::string& changed) {
        if (changed != key) {
            return;
        }
        QMetaObject::invokeMethod(
            self.data(),
            [self, refresh] {
                if (self) {
                    (self.data()->*refresh)();
                }
            },
            Qt::QueuedConnection);
    });
}

}  // namespace vorlo
