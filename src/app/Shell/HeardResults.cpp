#include "app/Shell/HeardResults.hpp"

#include <QMetaObject>

namespace vorlo {

void HeardResults::tell(const QString& result) {
    if (result.isEmpty()) {
        return;
    }
    // Queued, so the line that shows the result is drawn before it is told.
    QMetaObject::invokeMethod(
        this, [this, result] { emit told(result); }, Qt::QueuedConnection);
}

}  // namespace vorlo
