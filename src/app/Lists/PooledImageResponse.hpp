#pragma once

#include <QImage>
#include <QQuickImageResponse>
#include <QRunnable>
#include <functional>
#include <stop_token>
#include <utility>

namespace vorlo {

// An image a provider makes on its thread pool: `make` runs there, never on
// the GUI thread, and the response is finished with its image. When the view
// no longer needs it (the item went away or asks for another image), its
// stop token is requested, so work still running can end early.
class PooledImageResponse final : public QQuickImageResponse, public QRunnable {
  public:
    explicit PooledImageResponse(std::function<QImage(std::stop_token)> make)
        : make_(std::move(make)) {
        setAutoDelete(false);
    }
    explicit PooledImageResponse(std::function<QImage()> make)
        : PooledImageResponse([make = std::move(make)](std::stop_token) { return make(); }) {}
    QQuickTextureFactory* textureFactory() const override {
        return QQuickTextureFactory::textureFactoryForImage(image_);
    }
    void run() override {
        image_ = make_(stop_.get_token());
        emit finished();
    }
    void cancel() override { stop_.request_stop(); }

  private:
    std::function<QImage(std::stop_token)> make_;
    std::stop_source stop_;
    QImage image_;
};

}  // namespace vorlo
