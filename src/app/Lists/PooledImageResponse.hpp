#pragma once

#include <QImage>
#include <QQuickImageResponse>
#include <QRunnable>
#include <functional>
#include <utility>

namespace vorlo {

// An image a provider makes on its thread pool: `make` runs there, never on
// the GUI thread, and the response is finished with its image.
class PooledImageResponse final : public QQuickImageResponse, public QRunnable {
  public:
    explicit PooledImageResponse(std::function<QImage()> make) : make_(std::move(make)) {
        setAutoDelete(false);
    }
    QQuickTextureFactory* textureFactory() const override {
        return QQuickTextureFactory::textureFactoryForImage(image_);
    }
    void run() override {
        image_ = make_();
        emit finished();
    }

  private:
    std::function<QImage()> make_;
    QImage image_;
};

}  // namespace vorlo
