#pragma once

// Everything a screen reader is sent after one key, as it takes the events
// in: a separate process hears every event this one sends over AT-SPI and
// reads each source in turn (so each event waits behind those before it, as
// in a reader's queue), and this keeps what came after the key until the app
// falls quiet.

#include <QElapsedTimer>
#include <QEventLoop>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <QWindow>
#include <QtTest/QTest>
#include <chrono>
#include <optional>
#include <vector>

#include "app/HeardEvents.hpp"

namespace vorlo::testing {

// One event as the reader took it in.
struct HeardEvent {
    // Seconds after the key.
    double after = 0;
    QString type;
    int detail = 0;
    QString role;
    QString name;
    // "showing", "hidden", or "gone" when it could no longer be read.
    QString shown;

    QString said() const {
        return type + QLatin1Char(' ') + QString::number(detail) + QStringLiteral(" (") + role +
               QStringLiteral(": ") + name + QStringLiteral(", ") + shown + QLatin1Char(')');
    }
};

class HeardAfterKey {
  public:
    HeardAfterKey() : listener_("*") {}

    bool listening() { return listener_.lines().contains(QStringLiteral("listening")); }
    // The moment of the key: what came before it is left out.
    void pressed() { pressedAt_ = now(); }
    // Whether the listener stands, once it has had a moment to take in what
    // was under way before the key.
    bool settled() {
        const bool standing = listening();
        runEventsFor(500);
        return standing;
    }
    // Presses `key` on `window`, hearing from that moment.
    void press(QWindow* window, Qt::Key key) {
        pressed();
        QTest::keyClick(window, key);
    }

    // Waits until nothing has come for `quietMs` (at most `limitMs` in all),
    // then returns what came after the key.
    const std::vector<HeardEvent>& untilQuiet(int quietMs = 1500, int limitMs = 20000) {
        QElapsedTimer clock;
        clock.start();
        qsizetype seen = -1;
        qint64 lastChange = 0;
        while (clock.elapsed() < limitMs) {
            const qsizetype count = listener_.lines().size();
            if (count != seen) {
                seen = count;
                lastChange = clock.elapsed();
            } else if (clock.elapsed() - lastChange >= quietMs) {
                break;
            }
            runEventsFor(50);
        }
        read();
        return heard_;
    }

    // How many of the events heard are of that type ("object:state-changed:sensitive").
    int count(const QString& type) const {
        int found = 0;
        for (const HeardEvent& event : heard_) {
            found += event.type == type ? 1 : 0;
        }
        return found;
    }
    // The first event of that type and detail (the focus gained), if any.
    std::optional<HeardEvent> first(const QString& type, int detail = 1) const {
        for (const HeardEvent& event : heard_) {
            if (event.type == type && event.detail == detail) {
                return event;
            }
        }
        return std::nullopt;
    }
    // The events of that type, for a failure's message: how many of each
    // source said, the most frequent first few.
    std::string summary(const QString& type) const {
        QMap<QString, int> bySource;
        for (const HeardEvent& event : heard_) {
            if (event.type == type) {
                ++bySource[event.role + QStringLiteral(": ") + event.name + QStringLiteral(" (") +
                           event.shown + QLatin1Char(')')];
            }
        }
        QStringList lines;
        for (auto it = bySource.cbegin(); it != bySource.cend(); ++it) {
            lines.append(QString::number(it.value()) + QStringLiteral(" × ") + it.key());
        }
        return lines.mid(0, 40).join(QStringLiteral("; ")).toStdString();
    }
    // How many of each type were heard, for a failure's message.
    std::string counts() const {
        QMap<QString, int> byType;
        for (const HeardEvent& event : heard_) {
            ++byType[event.type];
        }
        QStringList lines;
        for (auto it = byType.cbegin(); it != byType.cend(); ++it) {
            lines.append(it.key() + QStringLiteral(": ") + QString::number(it.value()));
        }
        return lines.join(QStringLiteral(", ")).toStdString();
    }

    // Lets this process answer the bus for `ms`, each question as it comes
    // (a wait that polls sleeps between answers, and the reader falls behind
    // as it never would behind the app).
    static void runEventsFor(int ms) {
        QEventLoop loop;
        QTimer::singleShot(ms, &loop, &QEventLoop::quit);
        loop.exec();
    }

  private:
    // The listener's clock (CLOCK_MONOTONIC, as Python's), in seconds.
    static double now() {
        return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch())
            .count();
    }
    void read() {
        heard_.clear();
        for (const QString& line : listener_.lines()) {
            const QStringList fields = line.split(QLatin1Char('\t'));
            if (fields.size() < 6) {
                continue;
            }
            const double at = fields[0].toDouble();
            if (at >= pressedAt_) {
                heard_.push_back({at - pressedAt_, fields[1], fields[2].toInt(), fields[3],
                                  fields[4], fields[5]});
            }
        }
    }

    HeardEvents listener_;
    double pressedAt_ = 0;
    std::vector<HeardEvent> heard_;
};

// What a screen reader is sent after the key is only what changed of what is
// shown: no more enabled-state changes, and no more name changes, than the
// window then shows controls (what a key changes is what it shows, not every
// item as it is made, hidden or disabled and enabled again), and the focus
// (the first named element to gain it) heard within about a second of the
// key, behind whatever came first. `controls` is how many the window shows once at
// rest.
inline void expectSentOnlyWhatChanged(HeardAfterKey& heard, int controls) {
    const QString sensitive = QStringLiteral("object:state-changed:sensitive");
    const QString named = QStringLiteral("object:property-change:accessible-name");
    EXPECT_GT(controls, 0);
    EXPECT_LE(heard.count(sensitive), controls) << heard.summary(sensitive);
    EXPECT_LE(heard.count(named), controls) << heard.summary(named);
    std::optional<HeardEvent> focus;
    for (const HeardEvent& event : heard.untilQuiet(0, 0)) {
        if (!focus && event.type == QLatin1String("object:state-changed:focused") &&
            event.detail == 1 && !event.name.isEmpty()) {
            focus = event;
        }
    }
    ASSERT_TRUE(focus.has_value()) << heard.counts();
    // About a second: a machine loaded with other work answers the reader
    // more slowly (here, on an idle machine, it comes after 0.2 to 0.9 s).
    EXPECT_LT(focus->after, 1.5) << focus->said().toStdString() << " behind " << heard.counts();
}

}  // namespace vorlo::testing
