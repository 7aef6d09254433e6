#pragma once

// A screen reader's ear for one kind of event of this process, in a process
// of its own, while this one keeps answering the bus: each event it heard so
// far as "KIND DETAIL1 NAME", the name read as the event comes.

#include <QCoreApplication>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTest>

namespace vorlo::testing {

class HeardEvents {
  public:
    explicit HeardEvents(const char* kind) {
        reader_.start(QStringLiteral("/usr/bin/python3"),
                      {QStringLiteral(GLIMBROOK_SOURCE_DIR "/tests/tools/accessible-listener.py"),
                       QString::number(QCoreApplication::applicationPid()), QStringLiteral("120"),
                       QString::fromLatin1(kind)});
        (void)QTest::qWaitFor([this] { return lines().contains(QStringLiteral("listening")); },
                              30000);
    }
    ~HeardEvents() {
        reader_.kill();
        reader_.waitForFinished(5000);
    }
    HeardEvents(const HeardEvents&) = delete;
    HeardEvents& operator=(const HeardEvents&) = delete;

    const QStringList& lines() {
        heard_ += reader_.readAllStandardOutput();
        lines_ = QString::fromUtf8(heard_).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        return lines_;
    }

  private:
    QProcess reader_;
    QByteArray heard_;
    QStringList lines_;
};

}  // namespace vorlo::testing
