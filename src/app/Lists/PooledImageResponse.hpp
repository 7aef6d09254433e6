#pragma once

#include <QImage>
#include <QQuickImageResponse>
#include <QThreadPool>
#include <functional>
#include <memory>
#include <mutex>
#include <stop_token>

namespace vorlo {

// An image a provider makes on its thread pool: `make` runs there, never on
// the GUI thread, and the response is finished with its image. When the view
// no longer needs it (the item went away or asks for another image), its
// stop token is requested, so work still running can end early.
//
// The engine may cancel and delete a response at any moment, also while its
// work still runs: the work holds only the state they share, never the
// response, and hands its image over on the response's own thread, where
// `finished()` is emitted and the engine deletes it. A response deleted
// first simply never hears of the image.
class PooledImageResponse final : public QQuickImageResponse {
  public:
    PooledImageResponse(QThreadPool& pool, std::function<QImage(std::stop_token)> make);
    PooledImageResponse(QThreadPool& pool, std::function<QImage()> make);
    ~PooledImageResponse() override;

    QQuickTextureFactory* textureFactory() const override;
    void cancel() override;

  private:
    struct Shared {
        std::mutex lock;
        // Cleared when the response goes away.
        PooledImageResponse* response = nullptr;
        std::stop_source stop;
    };
    static void make(const std::shared_ptr<Shared>& shared,
                     const std::function<QImage(std::stop_token)>& make);
    void finish(QImage image);

    std::shared_ptr<Shared> shared_;
    QImage image_;
};

}  // namespace vorlo
