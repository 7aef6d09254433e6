#include "app/Lists/PooledImageResponse.hpp"

#include <QMetaObject>
#include <utility>

namespace vorlo {

PooledImageResponse::PooledImageResponse(QThreadPool& pool,
                                         std::function<QImage(std::stop_token)> make)
    : shared_(std::make_shared<Shared>()) {
    shared_->response = this;
    pool.start(
        [shared = shared_, make = std::move(make)] { PooledImageResponse::make(shared, make); });
}

PooledImageResponse::PooledImageResponse(QThreadPool& pool, std::function<QImage()> make)
    : PooledImageResponse(pool, [make = std::move(make)](std::stop_token) { return make(); }) {}

PooledImageResponse::~PooledImageResponse() {
    const std::lock_guard guard(shared_->lock);
    shared_->response = nullptr;
    shared_->stop.request_stop();
}

QQuickTextureFactory* PooledImageResponse::textureFactory() const {
    return QQuickTextureFactory::textureFactoryForImage(image_);
}

void PooledImageResponse::cancel() {
    shared_->stop.request_stop();
}

void PooledImageResponse::make(const std::shared_ptr<Shared>& shared,
                               const std::function<QImage(std::stop_token)>& make) {
    {
        // Dropped before its turn came: nobody waits for the image.
        const std::lock_guard guard(shared->lock);
        if (shared->response == nullptr) {
            return;
        }
    }
    QImage image = make(shared->stop.get_token());
    // Held while the hand-over is posted, so the response cannot go away
    // meanwhile; once it has, Qt drops what was posted to it.
    const std::lock_guard guard(shared->lock);
    if (PooledImageResponse* response = shared->response) {
        QMetaObject::invokeMethod(
            response,
            [response, image = std::move(image)]() mutable { response->finish(std::move(image)); },
            Qt::QueuedConnection);
    }
}

void PooledImageResponse::finish(QImage image) {
    image_ = std::move(image);
    emit finished();
}

}  // namespace vorlo
