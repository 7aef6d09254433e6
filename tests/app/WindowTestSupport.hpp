#pragma once

// What the window tests share: letting queued work run, writing screenshots,
// and failing a test on warnings of the app's own QML.

#include <gtest/gtest.h>

#include <QAccessible>
#include <QColor>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QImage>
#include <QMetaProperty>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSaveFile>
#include <QStringList>
#include <QTest>
#include <algorithm>
#include <atomic>
#include <mutex>
#include <vector>

#include <unistd.h>

#include "app/TextContrast.hpp"
#include "core/Screens/Shell/PlatformWords.hpp"

// Waits up to `ms` milliseconds for the two to become equal (or the condition
// to hold), then checks it, so a timeout fails the test with the values shown.
// QtTest's QTRY_ macros report to QtTest and cannot fail a GoogleTest test.
#define EXPECT_EQ_WITHIN(a, b, ms)                               \
    do {                                                         \
        (void)QTest::qWaitFor([&] { return (a) == (b); }, (ms)); \
        EXPECT_EQ(a, b);                                         \
    } while (false)
#define EXPECT_TRUE_WITHIN(condition, ms)                                          \
    do {                                                                           \
        (void)QTest::qWaitFor([&] { return static_cast<bool>(condition); }, (ms)); \
        EXPECT_TRUE(condition);                                                    \
    } while (false)

namespace vorlo::testing {

// Lets queued work, bindings and rendering run for a moment.
inline void settleEvents() {
    for (int i = 0; i < 5; ++i) {
        QCoreApplication::processEvents();
        QTest::qWait(10);
    }
}

// The object named `name` at or below `object`. Searches the item tree too:
// delegates of repeaters and popups are reached through their visual
// parents, not their owners.
inline QObject* findObject(QObject* object, const QString& name) {
    if (object->objectName() == name) {
        return object;
    }
    for (QObject* child : object->children()) {
        if (QObject* found = findObject(child, name)) {
            return found;
        }
    }
    if (auto* item = qobject_cast<QQuickItem*>(object)) {
        for (QQuickItem* child : item->childItems()) {
            if (child->parent() != object) {
                if (QObject* found = findObject(child, name)) {
                    return found;
                }
            }
        }
    }
    return nullptr;
}

// Waits until the window has stopped drawing, at most `limitMs` milliseconds:
// a window at rest draws no frame, while a running animation or transition
// (a pause in one included) keeps frames coming one after another. The
// window counts as at rest once no frame has begun or been swapped for a
// quiet span: `quietMs`, or three times the longest gap seen between two
// frames meanwhile when that is longer (a loaded machine draws slowly). A
// window already at rest costs only the quiet span.
inline void waitForStillFrames(QQuickWindow* window, int limitMs, int quietMs = 150) {
    QElapsedTimer clock;
    clock.start();
    // Written on the render thread where there is one; read here.
    std::atomic<qint64> lastActivity{0};
    std::atomic<qint64> lastSwap{-1};
    std::atomic<qint64> longestGap{0};
    const auto begun = QObject::connect(
        window, &QQuickWindow::beforeSynchronizing, window, [&] { lastActivity = clock.elapsed(); },
        Qt::DirectConnection);
    const auto swapped = QObject::connect(
        window, &QQuickWindow::frameSwapped, window,
        [&] {
            const qint64 now = clock.elapsed();
            if (lastSwap.load() >= 0) {
                longestGap = std::max(longestGap.load(), now - lastSwap.load());
            }
            lastSwap = now;
            lastActivity = now;
        },
        Qt::DirectConnection);
    (void)QTest::qWaitFor(
        [&] {
            const qint64 quiet = std::max<qint64>(quietMs, 3 * longestGap.load());
            return clock.elapsed() - lastActivity.load() >= quiet;
        },
        limitMs);
    QObject::disconnect(begun);
    QObject::disconnect(swapped);
}

// Whether a list (or grid) view runs a transition on its rows now: an
// arrival, a removal, a move or the shift that makes way for one. A test that
// reads rows once they have settled waits for this to end, not for a span.
inline bool runsRowTransition(const QObject* view) {
    for (const char* kind : {"populate", "add", "addDisplaced", "move", "moveDisplaced", "remove",
                             "removeDisplaced", "displaced"}) {
        const QObject* transition = view->property(kind).value<QObject*>();
        if (transition != nullptr && transition->property("running").toBool()) {
            return true;
        }
    }
    return false;
}

// The window's overlay, where its pop-ups and dialogs are drawn.
inline QQuickItem* overlayOf(QQuickWindow* window) {
    const auto layers = window->contentItem()->childItems();
    for (QQuickItem* layer : layers) {
        if (layer->inherits("QQuickOverlay")) {
            return layer;
        }
    }
    return nullptr;
}

// The texts the window shows now: every visible item's text, and the hint
// (tooltip) each carries whether or not the pointer rests on it, in tree order.
inline void collectShownTexts(QQuickItem* item, QStringList& texts) {
    if (!item->isVisible() || item->opacity() <= 0) {
        return;
    }
    const QVariant text = item->property("text");
    if (text.typeId() == QMetaType::QString && !text.toString().trimmed().isEmpty()) {
        texts.append(text.toString());
    }
    for (QObject* attached : item->children()) {
        if (attached->inherits("QQuickToolTipAttached")) {
            const QString hint = attached->property("text").toString();
            if (!hint.trimmed().isEmpty()) {
                texts.append(hint);
            }
        }
    }
    const auto children = item->childItems();
    for (QQuickItem* child : children) {
        collectShownTexts(child, texts);
    }
}

// Every text a view model hands its views, in any state it is in now: its
// text properties and the texts inside its lists and records (a switch's
// title, caption and hint, a sheet's message).
inline void collectValueTexts(const QVariant& value, QStringList& texts) {
    switch (value.typeId()) {
        case QMetaType::QString:
            if (!value.toString().trimmed().isEmpty()) {
                texts.append(value.toString());
            }
            break;
        case QMetaType::QStringList:
            texts.append(value.toStringList());
            break;
        case QMetaType::QVariantList:
            for (const QVariant& element : value.toList()) {
                collectValueTexts(element, texts);
            }
            break;
        case QMetaType::QVariantMap: {
            const QVariantMap map = value.toMap();
            for (auto it = map.cbegin(); it != map.cend(); ++it) {
                collectValueTexts(it.value(), texts);
            }
            break;
        }
        default:
            break;
    }
}
inline QStringList modelTexts(const QObject* model) {
    QStringList texts;
    const QMetaObject* meta = model->metaObject();
    for (int i = QObject::staticMetaObject.propertyCount(); i < meta->propertyCount(); ++i) {
        collectValueTexts(meta->property(i).read(model), texts);
    }
    return texts;
}

// The texts among `texts` that still hold a Mac word of the words table
// ("Finder", "System Settings", "this Mac", "macOS" acting, the Dock, the
// menu bar, the modifier glyphs), each after `where`.
inline QStringList inMacWords(const QStringList& texts, const QString& where) {
    QStringList mac;
    for (const QString& text : texts) {
        if (QString::fromStdString(vorlo::PlatformWords::onThisDesktop(text.toStdString())) !=
            text) {
            mac.append(where + QStringLiteral(": ") + text);
        }
    }
    return mac;
}

// The build's screenshot folder, or, when this user cannot write there (another
// user's build or run made it), a folder of this user's own in the temporary
// folder.
inline QString screenshotsFolder() {
    const QString shared = QStringLiteral(GLIMBROOK_SCREENSHOTS_DIR);
    if (QDir().mkpath(shared) && QFileInfo(shared).isWritable())
        return shared;
    const QString own =
        QDir::tempPath() + QStringLiteral("/glimbrook-screenshots-") + QString::number(::getuid());
    QDir().mkpath(own);
    return own;
}

// Writes a PNG of the window into the screenshot folder, replacing an earlier
// one whoever wrote it.
inline void saveScreenshot(QQuickWindow* window, const QString& name) {
    const QImage image = window->grabWindow();
    ASSERT_FALSE(image.isNull());
    QSaveFile file(screenshotsFolder() + QStringLiteral("/") + name);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << file.errorString().toStdString();
    ASSERT_TRUE(image.save(&file, "PNG"));
    ASSERT_TRUE(file.commit()) << file.errorString().toStdString();
}

// A screenshot once the pointer has left the controls (no tooltip covers
// them) and row transitions have ended.
inline void saveScreenshotAtRest(QQuickWindow* window, const QString& name) {
    QTest::mouseMove(window, QPoint(window->width() - 4, window->height() - 4));
    settleEvents();
    waitForStillFrames(window, 450);
    saveScreenshot(window, name);
}

// Screenshots of the window at rest in both appearances, "<name>-light.png"
// and "<name>-dark.png", through the appearance setting of `defaults`; the
// window is left light.
template <class Defaults>
inline void saveLightAndDarkScreenshots(QQuickWindow* window, Defaults& defaults,
                                        const QString& name) {
    for (const bool dark : {false, true}) {
        defaults.setString("appearance.mode", dark ? "dark" : "light");
        saveScreenshotAtRest(
            window, name + (dark ? QStringLiteral("-dark.png") : QStringLiteral("-light.png")));
    }
    defaults.setString("appearance.mode", "light");
    settleEvents();
}

// The window's item of that name, or nothing.
inline QQuickItem* findItem(QQuickWindow* window, const QString& name) {
    QObject* found = findObject(window, name);
    if (found == nullptr) {
        found = findObject(window->contentItem(), name);
    }
    return qobject_cast<QQuickItem*>(found);
}

// Clicks the middle of the item and lets the click's work run.
inline void clickItem(QQuickWindow* window, QQuickItem* item,
                      Qt::MouseButton button = Qt::LeftButton) {
    ASSERT_NE(item, nullptr);
    const QPointF center = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
    QTest::mouseClick(window, button, Qt::NoModifier, center.toPoint());
    settleEvents();
}

// The items of a menu (a Quick Controls Menu), in order.
inline std::vector<QQuickItem*> menuItems(QObject* menu) {
    std::vector<QQuickItem*> items;
    const int count = menu != nullptr ? menu->property("count").toInt() : 0;
    for (int i = 0; i < count; ++i) {
        QQuickItem* item = nullptr;
        QMetaObject::invokeMethod(menu, "itemAt", Q_RETURN_ARG(QQuickItem*, item), Q_ARG(int, i));
        items.push_back(item);
    }
    return items;
}

// Whether a menu's item is drawn highlighted, as the one the keyboard is on:
// its fill shows, at a contrast of at least 3 against the menu's back (what
// WCAG asks of a control's parts).
inline bool showsHighlight(const QObject* menu, const QQuickItem* item) {
    const auto* fill =
        item != nullptr ? item->property("background").value<QQuickItem*>() : nullptr;
    const auto* back =
        menu != nullptr ? menu->property("background").value<QQuickItem*>() : nullptr;
    if (fill == nullptr || back == nullptr || !item->property("highlighted").toBool() ||
        !fill->isVisible()) {
        return false;
    }
    const QColor drawn = fill->property("color").value<QColor>();
    return drawn.alpha() == 255 && contrast(drawn, back->property("color").value<QColor>()) >= 3;
}

// The titles of a menu's items, in order.
inline QStringList menuTitles(QObject* menu) {
    QStringList titles;
    for (QQuickItem* item : menuItems(menu)) {
        titles.append(item != nullptr ? item->property("text").toString() : QString());
    }
    return titles;
}

// Does `action` on the item as a screen reader does: through the actions its
// accessible description offers, which must include that one.
inline void actAsScreenReader(QQuickItem* item,
                              const QString& action = QAccessibleActionInterface::pressAction()) {
    ASSERT_NE(item, nullptr);
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(item);
    ASSERT_TRUE(accessible != nullptr && accessible->actionInterface() != nullptr);
    QAccessibleActionInterface* actions = accessible->actionInterface();
    ASSERT_TRUE(actions->actionNames().contains(action)) << action.toStdString();
    actions->doAction(action);
}

// How a Tab walk checks each control it reaches.
struct TabWalk {
    // Let queued work run after each press (sheets that move focus late).
    bool settleEachPress = false;
    // Every reached control must have a ring, not only show the one it has.
    bool ringRequired = false;
};

// The object names of the controls Tab reaches, in order, from the window's
// start. Each reached control shows its focus ring and has a name for
// screen readers.
inline QStringList tabOrder(QQuickWindow* window, int presses, TabWalk walk = {}) {
    window->requestActivate();
    EXPECT_TRUE(QTest::qWaitForWindowActive(window));
    QStringList names;
    for (int i = 0; i < presses; ++i) {
        QTest::keyClick(window, Qt::Key_Tab);
        if (walk.settleEachPress) {
            settleEvents();
        }
        QQuickItem* focused = window->activeFocusItem();
        if (focused == nullptr) {
            continue;
        }
        const std::string label =
            focused->objectName().toStdString() + " " + focused->metaObject()->className();
        names.append(focused->objectName());
        auto* ring = qobject_cast<QQuickItem*>(findObject(focused, QStringLiteral("focusRing")));
        if (ring != nullptr || walk.ringRequired) {
            EXPECT_TRUE(ring != nullptr && ring->isVisible()) << label;
        }
        QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(focused);
        EXPECT_TRUE(accessible != nullptr && !accessible->text(QAccessible::Name).isEmpty())
            << label;
    }
    return names;
}

// A list row's card runs exactly as wide as the header above the list (the
// chips, the select-all row and the sort menu): same left and right edges in
// the window, once the row's arrival (a fade and a slight growth) is over.
inline void expectSpansTheHeader(QQuickItem* card, QQuickItem* header) {
    ASSERT_NE(card, nullptr);
    ASSERT_NE(header, nullptr);
    const auto span = [](QQuickItem* item) {
        return item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
    };
    (void)QTest::qWaitFor(
        [&] {
            return qFuzzyCompare(span(card).left(), span(header).left()) &&
                   qFuzzyCompare(span(card).right(), span(header).right());
        },
        1000);
    const QRectF row = span(card);
    const QRectF top = span(header);
    EXPECT_GT(row.width(), 0);
    EXPECT_DOUBLE_EQ(row.left(), top.left()) << card->objectName().toStdString();
    EXPECT_DOUBLE_EQ(row.right(), top.right()) << card->objectName().toStdString();
}

// The item a sheet or dialog of that name draws in: the item itself, or a
// pop-up's own item.
inline QQuickItem* layerNamed(QQuickWindow* window, const QString& name) {
    QObject* found = findObject(window, name);
    if (found == nullptr) {
        found = findObject(window->contentItem(), name);
    }
    if (auto* item = qobject_cast<QQuickItem*>(found)) {
        return item;
    }
    if (found != nullptr) {
        if (auto* content = qvariant_cast<QQuickItem*>(found->property("contentItem"))) {
            return content->parentItem();
        }
    }
    return nullptr;
}

inline bool holdsFocus(QQuickItem* layer, QQuickItem* focused) {
    return layer != nullptr && focused != nullptr &&
           (focused == layer || layer->isAncestorOf(focused));
}

// The sheet or dialog named `name`, open now, holds the keyboard: the focus
// lies inside it, Tab and Shift+Tab go round at least `stops` controls of its
// own and never leave it, and Escape after those presses closes it. The focus
// then goes back to `opener` when one is given. Returns the controls reached.
inline QStringList expectHoldsTheKeyboard(QQuickWindow* window, const QString& name, int stops,
                                          QQuickItem* opener = nullptr) {
    QStringList reached;
    QQuickItem* layer = nullptr;
    (void)QTest::qWaitFor(
        [&] {
            layer = layerNamed(window, name);
            return layer != nullptr && layer->isVisible() &&
                   holdsFocus(layer, window->activeFocusItem());
        },
        3000);
    if (layer == nullptr) {
        ADD_FAILURE() << name.toStdString() << " is not open";
        return reached;
    }
    EXPECT_TRUE(holdsFocus(layer, window->activeFocusItem()))
        << name.toStdString() << " opened without the focus";
    for (const auto key : {Qt::Key_Tab, Qt::Key_Backtab}) {
        for (int i = 0; i < 2 * stops + 2; ++i) {
            QTest::keyClick(window, key,
                            key == Qt::Key_Backtab ? Qt::ShiftModifier : Qt::NoModifier);
            settleEvents();
            QQuickItem* focused = window->activeFocusItem();
            if (!holdsFocus(layer, focused)) {
                ADD_FAILURE() << name.toStdString() << ": Tab left for "
                              << (focused ? focused->objectName().toStdString() + " " +
                                                focused->metaObject()->className()
                                          : std::string("nothing"));
                return reached;
            }
            const QString control = focused->objectName().isEmpty()
                                        ? QString::fromLatin1(focused->metaObject()->className())
                                        : focused->objectName();
            if (!reached.contains(control)) {
                reached.append(control);
            }
        }
    }
    EXPECT_GE(reached.size(), stops)
        << name.toStdString() << ": " << reached.join(',').toStdString();
    QTest::keyClick(window, Qt::Key_Escape);
    const bool closed = QTest::qWaitFor(
        [&] {
            QQuickItem* still = layerNamed(window, name);
            return still == nullptr || !still->isVisible();
        },
        3000);
    EXPECT_TRUE(closed) << name.toStdString() << " stayed open after Escape";
    if (closed && opener != nullptr) {
        EXPECT_TRUE(QTest::qWaitFor([&] { return window->activeFocusItem() == opener; }, 2000))
            << name.toStdString() << " gave the focus to "
            << (window->activeFocusItem() ? window->activeFocusItem()->objectName().toStdString()
                                          : std::string("nothing"));
    }
    return reached;
}

// Within `ms` milliseconds the keyboard focus is on the control named
// `name`, which shows its focus ring.
inline void expectFocusedWithRing(QQuickWindow* window, const QString& name, int ms = 3000) {
    const auto focusedName = [&] {
        QQuickItem* focused = window->activeFocusItem();
        return focused != nullptr ? focused->objectName() : QStringLiteral("nothing");
    };
    (void)QTest::qWaitFor([&] { return focusedName() == name; }, ms);
    EXPECT_EQ(focusedName(), name);
    QQuickItem* focused = window->activeFocusItem();
    if (focused != nullptr && focused->objectName() == name) {
        auto* ring = qobject_cast<QQuickItem*>(findObject(focused, QStringLiteral("focusRing")));
        EXPECT_TRUE(ring != nullptr && ring->isVisible()) << name.toStdString() << " shows no ring";
    }
}

// Every warning and error of QML that the program printed, in order. The
// window test programs install it as their message handler before anything
// loads QML, and fail each test that printed one; other messages pass on to
// the handler before it.
class QmlMessages {
  public:
    static void install() { previous() = qInstallMessageHandler(&collect); }
    static qsizetype count() {
        std::lock_guard lock(mutex());
        return collected().size();
    }
    static QStringList since(qsizetype start) {
        std::lock_guard lock(mutex());
        return collected().mid(start);
    }

  private:
    static std::mutex& mutex() {
        static std::mutex shared;
        return shared;
    }
    static QStringList& collected() {
        static QStringList shared;
        return shared;
    }
    static QtMessageHandler& previous() {
        static QtMessageHandler shared = nullptr;
        return shared;
    }
    static bool fromQml(QtMsgType type, const QMessageLogContext& context, const QString& message) {
        if (type == QtDebugMsg || type == QtInfoMsg) {
            return false;
        }
        const QLatin1String category(context.category != nullptr ? context.category : "");
        // Qt Quick's own classes name themselves first ("QQmlComponent:
        // Created graphical object was not placed in the graphics scene.")
        // and carry no file of the app.
        const bool fromQtQuick = message.startsWith(QLatin1String("QQml")) ||
                                 message.startsWith(QLatin1String("QQuick")) ||
                                 category.startsWith(QLatin1String("qt.quick"));
        return fromQtQuick || message.contains(QLatin1String("qrc:/")) ||
               message.contains(QLatin1String(".qml:")) || category == QLatin1String("qml") ||
               category == QLatin1String("js") || category.startsWith(QLatin1String("qt.qml"));
    }
    static void collect(QtMsgType type, const QMessageLogContext& context, const QString& message) {
        if (fromQml(type, context, message)) {
            std::lock_guard lock(mutex());
            collected().append(message);
        }
        if (previous() != nullptr) {
            previous()(type, context, message);
        }
    }
};

// The QML warnings printed while it lives.
class QmlWarnings {
  public:
    QmlWarnings() : start_(QmlMessages::count()) {}

    QStringList list() const { return QmlMessages::since(start_); }

  private:
    qsizetype start_;
};

}  // namespace vorlo::testing
