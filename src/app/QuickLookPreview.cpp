/*
 * Fills the preview's properties for one path and shows them in a single QML window. show()
 * describes the item first, then makes or reuses the window, whose bindings follow the changed
 * signal. The kind is tried in order: picture, UTF-8 text, then plain facts.
 */
#include "app/QuickLookPreview.hpp"

#include <QFileInfo>
#include <QKeyEvent>
#include <QLocale>
#include <QQmlComponent>
#include <QStringDecoder>

#include "app/Lists/UntouchedPicture.hpp"
#include "app/PreviewImageProvider.hpp"
#include "core/Utilities/ByteFormatter.hpp"
#include "core/Utilities/PathContainment.hpp"
#include "platform/FileSystem/UntouchedFile.hpp"
#include "platform/Log/Log.hpp"

namespace vorlo {
namespace {
const Log::Logger previewLogger{"local.glimbrook.vavez.orvell.app", "preview"};

// The beginning of a file when it reads as text: valid UTF-8 without NUL bytes.
std::optional<QString> textBeginning(const QString& path) {
    // A file that can't be read gives no text, so describe() falls back to the facts.
    const UntouchedFile file(path.toStdString());
    const auto read = file.beginning(QuickLookPreview::textPreviewBytes);
    if (!read) {
        return std::nullopt;
    }
    QByteArray data = QByteArray::fromStdString(*read);
    if (data.contains('\0')) {
        return std::nullopt;
    }
    // Trims only when the file goes on past the sample; a file read whole keeps its last
    // character.
    if (file.status().st_size > data.size()) {
        // The sample may end inside a character: drop that last character.
        qsizetype lead = data.size() - 1;
        // Steps back over continuation bytes (10xxxxxx) to the lead byte, at most three. A sample
        // ending in E2 82, the start of a three-byte character, moves from 82 to E2 and is cut
        // there; one ending in plain ASCII loses nothing.
        while (lead > 0 && data.size() - lead < 4 &&
               (static_cast<unsigned char>(data[lead]) & 0xC0) == 0x80) {
            --lead;
        }
        if (lead >= 0 && static_cast<unsigned char>(data[lead]) >= 0xC0) {
            data.truncate(lead);
        }
    }
    QStringDecoder decoder(QStringDecoder::Utf8);
    QString text = decoder.decode(data);
    if (decoder.hasError()) {
        return std::nullopt;
    }
    return text;
}
}  // namespace

QuickLookPreview::QuickLookPreview(QQmlEngine& engine, QObject* parent)
    : QObject(parent), engine_(engine) {}

void QuickLookPreview::show(const QString& path) {
    path_ = QString::fromStdString(PathContainment::standardized(path.toStdString()));
    // Runs before the window exists, so its first bindings already read this item.
    describe();
    if (window_ == nullptr) {
        QQmlComponent component(&engine_,
                                QUrl(QStringLiteral("qrc:/qml/Glimbrook/Shell/PreviewWindow.qml")));
        QObject* object = component.createWithInitialProperties(
            {{QStringLiteral("viewModel"), QVariant::fromValue(this)}});
        window_ = qobject_cast<QQuickWindow*>(object);
        if (window_ == nullptr) {
            previewLogger.error("the preview window could not be made: " +
                                component.errorString().toStdString());
            // The root object was made but is no window. window_ stays null, so the next show()
            // tries again.
            delete object;
            return;
        }
        // The cast reaches QObject's setParent, which QWindow hides with its own for parent
        // windows; this one gives ownership only.
        static_cast<QObject*>(window_)->setParent(this);
        window_->installEventFilter(this);
    }
    window_->show();
    window_->raise();
    window_->requestActivate();
}

bool QuickLookPreview::eventFilter(QObject* watched, QEvent* event) {
    if (watched == window_ && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        // With a modifier held, as in Shift+Space, the key goes on to the window as usual.
        if ((key->key() == Qt::Key_Escape || key->key() == Qt::Key_Space) &&
            key->modifiers() == Qt::NoModifier) {
            window_->close();
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}

void QuickLookPreview::describe() {
    const QFileInfo info(path_);
    // The root folder "/" has no file name, so its path stands in.
    name_ = info.fileName().isEmpty() ? path_ : info.fileName();
    // Cleared each time because the window is reused: a text shown after a picture must not keep
    // the old image source.
    imageSource_ = QUrl();
    text_.clear();
    symbol_ = info.isDir() ? QStringLiteral("folder.fill") : QStringLiteral("doc");
    QStringList facts;
    if (!info.exists()) {
        facts.append(tr("This item is no longer there."));
    } else {
        if (!info.isDir()) {
            facts.append(QString::fromStdString(formatBytes(info.size())));
        }
        facts.append(QLocale().toString(info.lastModified(), QLocale::ShortFormat));
    }
    facts_ = facts.join(QStringLiteral(" · "));

    // Folders and missing items fail isFile() in both tests and end up as facts.
    if (info.isFile() && UntouchedPicture(path_).canRead()) {
        kind_ = QStringLiteral("image");
        imageSource_ = PreviewImageProvider::source(path_);
    } else if (auto text = info.isFile() ? textBeginning(path_) : std::nullopt) {
        kind_ = QStringLiteral("text");
        text_ = *text;
    } else {
        kind_ = QStringLiteral("facts");
    }
    emit changed();
}

}  // namespace vorlo
