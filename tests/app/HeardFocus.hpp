#pragma once

// What a screen reader is told of the keyboard focus while one of these
// lives: each element that gains the focus, as a separate process reads it
// over AT-SPI the moment the event comes, with the dialog or alert it lies
// in, which a reader says with it.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTest>
#include <functional>
#include <vector>

namespace vorlo::testing {

// One element that gained the focus.
struct FocusedElement {
    QString role;
    QString name;
    QString description;
    // The dialog or alert it lies in (itself, where it is one); empty.
    QString dialog;
    QString dialogDescription;
    // Its named ancestors, innermost first ("panel: Large Files").
    QStringList ancestors;

    QString said() const { return role + QStringLiteral(": ") + name; }
};

class HeardFocus {
  public:
    // Starts listening; false (and a failure) when the listener never stood.
    bool start() {
        listener_.start(
            QStringLiteral("/usr/bin/python3"),
            {QStringLiteral(GLIMBROOK_SOURCE_DIR "/tests/tools/accessible-focus.py"),
             QString::number(QCoreApplication::applicationPid()), QStringLiteral("120")});
        QObject::connect(&listener_, &QProcess::readyReadStandardOutput,
                         [this] { output_ += listener_.readAllStandardOutput(); });
        const bool listening = QTest::qWaitFor(
            [this] {
                return output_.contains("listening\n") || listener_.state() == QProcess::NotRunning;
            },
            30000);
        if (!listening || !output_.contains("listening\n")) {
            ADD_FAILURE() << "the focus listener did not start: "
                          << listener_.readAllStandardError().toStdString();
            return false;
        }
        output_.remove(0, output_.indexOf("listening\n") + 10);
        return true;
    }
    ~HeardFocus() {
        listener_.closeWriteChannel();
        if (!listener_.waitForFinished(5000)) {
            listener_.kill();
            listener_.waitForFinished(2000);
        }
    }

    // Every element that gained the focus so far, in order.
    std::vector<FocusedElement> elements() const {
        std::vector<FocusedElement> found;
        for (const QString& line : QString::fromUtf8(output_).split('\n', Qt::SkipEmptyParts)) {
            const QStringList fields = line.split('\t');
            if (fields.size() >= 6) {
                found.push_back({fields[0], fields[1], fields[2], fields[3], fields[4],
                                 fields[5].split('|', Qt::SkipEmptyParts)});
            }
        }
        return found;
    }
    // Forgets what was heard so far.
    void clear() { output_.clear(); }

    // The first element heard gaining the focus (from now on, within `ms`)
    // that `matches`; false when none did.
    bool waitFor(const std::function<bool(const FocusedElement&)>& matches, int ms = 10000) {
        return QTest::qWaitFor(
            [&] {
                for (const FocusedElement& element : elements()) {
                    if (matches(element)) {
                        return true;
                    }
                }
                return false;
            },
            ms);
    }
    // What was heard, one element a line, for a failure's message.
    std::string transcript() const {
        QStringList lines;
        for (const FocusedElement& element : elements()) {
            lines.append(element.said() + QStringLiteral(" (in ") +
                         element.ancestors.join(QStringLiteral(" < ")) + QStringLiteral(")"));
        }
        return lines.isEmpty() ? std::string("nothing")
                               : lines.join(QStringLiteral("; ")).toStdString();
    }

  private:
    QProcess listener_;
    QByteArray output_;
};

// A reader hears the control named `control` take the focus, and never
// anything in the sidebar meanwhile: the focus came back to the screen that
// stayed, not by way of the sidebar.
inline void expectHeardOnTheScreenOnly(HeardFocus& heard, const QString& control) {
    EXPECT_TRUE(heard.waitFor([&](const FocusedElement& element) {
        return element.name == control;
    })) << heard.transcript();
    for (const FocusedElement& element : heard.elements()) {
        EXPECT_FALSE(element.ancestors.contains(QStringLiteral("list: Sidebar")))
            << heard.transcript();
    }
}

}  // namespace vorlo::testing
