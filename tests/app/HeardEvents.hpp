#pragma once

// A screen reader's ear for this process, in a process of its own (one of the
// project's AT-SPI tools), while this one keeps answering the bus: each line
// it printed so far, each event of the kind it follows as "KIND DETAIL1 NAME",
// the name read as the event comes.

#include <QCoreApplication>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTest>

namespace vorlo::testing {

class HeardEvents {
  public:
    explicit HeardEvents(const char* kind)
        : HeardEvents("accessible-listener.py", {QString::fromLatin1(kind)}) {}
    HeardEvents(const char* tool, const QStringList& arguments) {
        reader_.start(
            QStringLiteral("/usr/bin/python3"),
            QStringList{QStringLiteral(GLIMBROOK_SOURCE_DIR "/tests/tools/") + QLatin1String(tool),
                        QString::number(QCoreApplication::applicationPid()),
                        QStringLiteral("120")} +
                arguments);
        (void)QTest::qWaitFor([this] { return lines().contains(QStringLiteral("listening")); },
                              30000);
    }
    ~HeardEvents() {
        reader_.kill();
        reader_.waitForFinished(5000);
    }
    HeardEvents(const HeardEvents&) = delete;
    HeardEvents& operator=(const HeardEvents&) = delete;

    // Asks the tool for what it reads now (a line on its input).
    void ask() { reader_.write("\n"); }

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
