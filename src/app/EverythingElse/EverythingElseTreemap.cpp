/*
 * Paints the treemap's tiles and turns hover, mouse and key input into signals. The view model
 * supplies frames, each with a start and an end rectangle, and `progress_` says how far between
 * the two the tiles are drawn. Setters store a value and call `update`, so painting comes later
 * and reads whatever is current by then. Finding the tile under the pointer is left to the view
 * model, while keyboard focus is an index into its frames, checked against their number before
 * use.
 */
#include "app/EverythingElse/EverythingElseTreemap.hpp"

#include <QFont>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QMetaProperty>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>

#include "app/Lists/MenuKey.hpp"
#include "core/Screens/EverythingElse/EverythingElseNestedMap.hpp"

namespace vorlo {

namespace {

constexpr double cornerRadius = 6;
constexpr double textInset = 6;

double mix(double a, double b, double t) {
    return a + (b - a) * t;
}

// Blends position and size alike: an x going from 10 to 30 is 20 at `t` 0.5. At 0 the result is
// `from`, at 1 it is `to`.
QRectF between(const TreemapRect& from, const TreemapRect& to, double t) {
    return {mix(from.x, to.x, t), mix(from.y, to.y, t), mix(from.width, to.width, t),
            mix(from.height, to.height, t)};
}

// The tile's colour with its brightness lowered by rank.
QColor shaded(QColor color, double brightness) {
    float h = 0;
    float s = 0;
    float v = 0;
    float a = 0;
    color.getHsvF(&h, &s, &v, &a);
    // The offset is added, so a negative one darkens: a value of 0.8 with -0.1 gives 0.7. The
    // clamp keeps the sum in the range that `fromHsvF` accepts.
    return QColor::fromHsvF(h, s, std::clamp(static_cast<float>(v + brightness), 0.0F, 1.0F), a);
}

}  // namespace

EverythingElseTreemap::EverythingElseTreemap(QQuickItem* parent) : QQuickPaintedItem(parent) {
    // A Qt Quick item gets no hover events, mouse presses or Tab focus until it asks for them; the
    // handlers below depend on these calls.
    setAcceptHoverEvents(true);
    setAcceptedMouseButtons(Qt::LeftButton | Qt::RightButton);
    setActiveFocusOnTab(true);
    setAntialiasing(true);
}

EverythingElseViewModel* EverythingElseTreemap::model() const {
    return qobject_cast<EverythingElseViewModel*>(viewModel_.data());
}

void EverythingElseTreemap::setViewModel(QObject* viewModel) {
    if (viewModel_ == viewModel) {
        return;
    }
    // Drops every connection from the old model to this item; otherwise its tile changes would go
    // on repainting a map that shows another model.
    if (viewModel_) {
        disconnect(viewModel_, nullptr, this, nullptr);
    }
    viewModel_ = viewModel;
    // An object of another type is stored all the same, but `model` returns null for it, so it is
    // not connected and no tiles are drawn.
    if (auto* vm = model()) {
        connect(vm, &EverythingElseViewModel::tilesChanged, this, [this] {
            // New tiles can be fewer than before. With the focus at index 7 and only 5 frames
            // left, it goes back to -1, meaning no tile; an index still in range stays, though
            // another tile may now stand there.
            if (auto* m = model(); focusIndex_ >= static_cast<int>(m->frames().size())) {
                focusIndex_ = -1;
                emit focusedTileChanged();
            }
            update();
        });
    }
    emit viewModelChanged();
    update();
}

void EverythingElseTreemap::setProgress(double progress) {
    if (progress == progress_) {
        return;
    }
    progress_ = progress;
    emit progressChanged();
    update();
}

void EverythingElseTreemap::setChart(const ThemeChartColors& chart) {
    chart_ = chart;
    emit appearanceChanged();
    update();
}

void EverythingElseTreemap::setOutline(const QColor& color) {
    outline_ = color;
    emit appearanceChanged();
    update();
}

void EverythingElseTreemap::setRemainder(const QColor& color) {
    remainder_ = color;
    emit appearanceChanged();
    update();
}

void EverythingElseTreemap::setOpened(const QString& id) {
    if (id == opened_) {
        return;
    }
    opened_ = id;
    emit openedChanged();
    update();
}

QString EverythingElseTreemap::focusedTile() const {
    auto* vm = model();
    if (!vm || focusIndex_ < 0 || focusIndex_ >= static_cast<int>(vm->frames().size())) {
        return {};
    }
    return QString::fromStdString(vm->frames()[static_cast<std::size_t>(focusIndex_)].id);
}

QString EverythingElseTreemap::focusedLabel() const {
    auto* vm = model();
    if (!vm || focusIndex_ < 0 || focusIndex_ >= static_cast<int>(vm->frames().size())) {
        return {};
    }
    return vm->frames()[static_cast<std::size_t>(focusIndex_)].accessibleLabel;
}

// Looks the colour up by property name through the meta-object of `ThemeChartColors`, so the names
// in the frames must match its properties. An unknown name gives an invalid colour.
QColor EverythingElseTreemap::chartColor(const QString& name) const {
    const auto& type = ThemeChartColors::staticMetaObject;
    const int index = type.indexOfProperty(name.toUtf8().constData());
    return index < 0 ? QColor() : type.property(index).readOnGadget(&chart_).value<QColor>();
}

void EverythingElseTreemap::paint(QPainter* painter) {
    ++paintCount_;
    auto* vm = model();
    if (!vm) {
        return;
    }
    const double t = std::clamp(progress_, 0.0, 1.0);
    // While tiles glide, square fills keep the frame short; at rest they
    // take their rounded, smoothed corners.
    const bool atRest = t >= 1;
    painter->setRenderHint(QPainter::Antialiasing, atRest);
    QFont nameFont = QGuiApplication::font();
    nameFont.setPixelSize(12);
    nameFont.setWeight(QFont::DemiBold);
    QFont sizeFont = QGuiApplication::font();
    sizeFont.setPixelSize(12);
    const QFontMetricsF nameMetrics(nameFont);
    // The index outlives a loss of focus, but its outline shows only while this item has the
    // focus.
    const QString focused = hasActiveFocus() ? focusedTile() : QString();
    // The remainder lies under every other tile.
    for (int pass = 0; pass < 2; ++pass) {
        for (const auto& frame : vm->frames()) {
            const bool isRemainderID = frame.id == EverythingElseMapLayout::remainderID;
            // The first pass takes only the frame with the remainder's id and the second takes all
            // the others, so the order of the frames does not matter for this.
            if ((pass == 0) != isRemainderID) {
                continue;
            }
            const QRectF rect = between(frame.from, frame.to, t);
            if (rect.width() <= 0 || rect.height() <= 0) {
                continue;
            }
            painter->setOpacity(frame.isDimmed ? EverythingElseNestedMap::dimmedOpacity : 1.0);
            QColor fill =
                frame.isRemainder ? remainder_ : shaded(chartColor(frame.color), frame.brightness);
            if (frame.isRemainder) {
                fill.setAlphaF(0.14F);
            }
            // A gliding tile is only its fill: outlines and texts wait until `t` reaches 1, which
            // spares their layout in each step of the animation.
            if (!atRest) {
                painter->fillRect(rect, fill);
                continue;
            }
            QPainterPath shape;
            shape.addRoundedRect(rect, cornerRadius, cornerRadius);
            painter->fillPath(shape, fill);
            if (frame.isRemainder) {
                continue;
            }
            const QString id = QString::fromStdString(frame.id);
            if (id == hovered_ || id == opened_ || id == focused) {
                painter->setPen(QPen(outline_, 2));
                painter->drawPath(shape);
                painter->setPen(Qt::NoPen);
            }
            if (!frame.showsName) {
                continue;
            }
            // Brackets the clip, the font and the lowered opacity, so that they end with this
            // tile.
            painter->save();
            painter->setClipPath(shape);
            // A tile 100 wide and 50 high that shows its detail leaves 88 by 42 for text, starting
            // 6 in from the left and the top. Without the detail the top margin shrinks to 2.
            const QRectF text =
                rect.adjusted(textInset, frame.showsDetail ? textInset : 2, -textInset, -2);
            painter->setPen(chartColor(frame.labelColor));
            painter->setFont(nameFont);
            const double lineHeight = nameMetrics.lineSpacing();
            const QRectF nameRect(text.x(), text.y(), text.width(), lineHeight * frame.nameLines);
            // A name given several lines wraps inside `nameRect`; a name with one line is cut with
            // an ellipsis to the text width.
            painter->drawText(nameRect, Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignTop,
                              frame.nameLines > 1 ? frame.name
                                                  : nameMetrics.elidedText(
                                                        frame.name, Qt::ElideRight, text.width()));
            if (frame.showsDetail) {
                // Multiplied rather than set, so the size line of a dimmed tile is fainter than
                // its name as well.
                painter->setOpacity(painter->opacity() * 0.75);
                painter->setFont(sizeFont);
                painter->drawText(QRectF(text.x(), nameRect.bottom() + 2, text.width(), lineHeight),
                                  Qt::AlignLeft | Qt::AlignTop, frame.size);
            }
            painter->restore();
        }
    }
    emit painted();
}

void EverythingElseTreemap::setHovered(const QString& id) {
    // The pointer reports many moves within one tile; stopping here keeps them from repainting the
    // map.
    if (id == hovered_) {
        return;
    }
    hovered_ = id;
    emit hoveredChanged();
    update();
}

void EverythingElseTreemap::hoverMoveEvent(QHoverEvent* event) {
    const QPointF point = event->position();
    if (auto* vm = model()) {
        setHovered(vm->tileAt(point.x(), point.y()));
    }
    emit pointerMoved(point.x(), point.y());
}

void EverythingElseTreemap::hoverLeaveEvent(QHoverEvent*) {
    setHovered({});
}

void EverythingElseTreemap::mousePressEvent(QMouseEvent* event) {
    // Qt Quick sends the release to the item that accepted the press, so without this
    // `mouseReleaseEvent` would not get it.
    event->accept();
}

void EverythingElseTreemap::mouseReleaseEvent(QMouseEvent* event) {
    auto* vm = model();
    if (!vm) {
        return;
    }
    const QPointF point = event->position();
    // The tile under the pointer at release is the one that counts, even if the press began on
    // another.
    const QString id = vm->tileAt(point.x(), point.y());
    if (id.isEmpty()) {
        return;
    }
    if (event->button() == Qt::RightButton) {
        emit tileMenuRequested(id, point.x(), point.y());
    } else {
        emit tileClicked(id);
    }
}

void EverythingElseTreemap::moveFocus(int step) {
    auto* vm = model();
    if (!vm || vm->frames().empty()) {
        return;
    }
    const int count = static_cast<int>(vm->frames().size());
    // The first move lands on tile 0 whatever the step. After that the ends hold: with 5 tiles,
    // index 4 and a step of 1 stay at 4, with no wrapping round.
    focusIndex_ = focusIndex_ < 0 ? 0 : std::clamp(focusIndex_ + step, 0, count - 1);
    emit focusedTileChanged();
    update();
}

void EverythingElseTreemap::keyPressEvent(QKeyEvent* event) {
    // The menu key (or Shift+F10) opens the focused tile's menu, beside its
    // middle, as a right-click on it does.
    if (MenuKey::opensMenu(event->key(), event->modifiers())) {
        const QString id = focusedTile();
        if (!id.isEmpty()) {
            // `model` cannot be null here, since a focused id is only given when there is one.
            const QPointF middle = model()->tileRect(id).center();
            emit tileMenuRequested(id, middle.x(), middle.y());
        }
        event->accept();
        return;
    }
    switch (event->key()) {
        case Qt::Key_Right:
        case Qt::Key_Down:
            moveFocus(1);
            break;
        case Qt::Key_Left:
        case Qt::Key_Up:
            moveFocus(-1);
            break;
        case Qt::Key_Return:
        case Qt::Key_Enter:
        case Qt::Key_Space:
            if (!focusedTile().isEmpty()) {
                emit tileClicked(focusedTile());
            }
            break;
        default:
            // Other keys go to the base class and return before the `accept` below, so a parent
            // item can still handle them.
            QQuickPaintedItem::keyPressEvent(event);
            return;
    }
    event->accept();
}

void EverythingElseTreemap::focusInEvent(QFocusEvent* event) {
    // Arriving by Tab for the first time picks tile 0, so that Return and the menu key have a
    // target at once; a later return keeps the tile chosen before.
    if (focusIndex_ < 0) {
        moveFocus(0);
    }
    QQuickPaintedItem::focusInEvent(event);
}

}  // namespace vorlo
