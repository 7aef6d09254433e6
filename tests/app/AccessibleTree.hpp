#pragma once

// Reading the app's accessible tree as a screen reader does: over the AT-SPI
// bus, by a separate process, while the test keeps answering the bus.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QEventLoop>
#include <QFile>
#include <QGuiApplication>
#include <QProcess>
#include <QQuickItem>
#include <QQuickWindow>
#include <QRegularExpression>
#include <QStringList>
#include <QTest>
#include <QTimer>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "app/WindowTestSupport.hpp"

namespace vorlo::testing {

// One element of the tree a screen reader reads.
struct SpokenElement {
    QString role;
    bool interactive = false;
    QString name;
    // How deep in the tree: what follows an element and lies deeper is
    // inside it.
    int depth = 0;
    // Not showing (itself or what holds it): read only when asked for all.
    bool hidden = false;
    // The AT-SPI states it reports ("enabled", "sensitive", "checked", ...).
    QStringList states;
    QString description;

    bool has(const char* state) const { return states.contains(QLatin1String(state)); }
};

// Runs one of the project's AT-SPI tools (tests/tools/NAME) on this process
// with the arguments that follow its pid: it asks this process for each
// element over the bus, while an event loop here answers each question as it
// comes (a wait that polls would sleep between answers, and the walk takes
// seconds longer). Its standard output, or nothing (and a failure) when it
// did not end well within a minute.
inline std::optional<QByteArray> runAccessibilityTool(const char* tool,
                                                      const QStringList& arguments) {
    QProcess walker;
    walker.start(
        QStringLiteral("/usr/bin/python3"),
        QStringList{QStringLiteral(GLIMBROOK_SOURCE_DIR "/tests/tools/") + QLatin1String(tool),
                    QString::number(QCoreApplication::applicationPid())} +
            arguments);
    if (!walker.waitForStarted(5000)) {
        return std::nullopt;
    }
    if (walker.state() != QProcess::NotRunning) {
        QEventLoop loop;
        QObject::connect(&walker, &QProcess::finished, &loop, &QEventLoop::quit);
        QTimer::singleShot(60000, &loop, &QEventLoop::quit);
        loop.exec();
    }
    if (walker.state() != QProcess::NotRunning || walker.exitCode() != 0) {
        walker.kill();
        walker.waitForFinished(2000);
        ADD_FAILURE() << tool << " failed: " << walker.readAllStandardError().toStdString();
        return std::nullopt;
    }
    return walker.readAllStandardOutput();
}

// The application's accessible tree as read over AT-SPI by a separate
// process, while this one keeps answering the bus: what is showing, or with
// `everything` all the tree holds, shown or not.
inline std::optional<std::vector<SpokenElement>> readAccessibleTree(bool everything = false) {
    QStringList arguments{QStringLiteral("15")};
    if (everything) {
        arguments.append(QStringLiteral("all"));
    }
    const std::optional<QByteArray> output = runAccessibilityTool("accessible-tree.py", arguments);
    if (!output) {
        return std::nullopt;
    }
    std::vector<SpokenElement> elements;
    const QStringList lines = QString::fromUtf8(*output).split('\n');
    for (const QString& line : lines) {
        const QStringList fields = line.split('\t');
        if (fields.size() >= 6) {
            elements.push_back({fields[1], fields[2] == QStringLiteral("1"), fields[3],
                                fields[0].toInt(),
                                fields.size() >= 7 && fields[6] == QStringLiteral("hidden"),
                                fields[5].split(',', Qt::SkipEmptyParts), fields[4]});
        }
    }
    return elements;
}

// Does the named accessible action on the showing element of that name, as a
// screen reader does: over AT-SPI, from another process, while this one keeps
// answering the bus.
inline bool doAccessibleAction(const QString& name, const QString& action) {
    return runAccessibilityTool("accessible-action.py", {name, action, QStringLiteral("15")})
        .has_value();
}

// What a screen reader hears of one showing element, found by its name:
// its role, its description (the hint or value) and its actions' names.
struct HeardElement {
    QString role;
    QString description;
    QStringList actions;
};

// The showing elements of that name, as read over AT-SPI by a separate
// process; nothing (and a failure) when none is showing.
inline std::vector<HeardElement> readAccessibleElements(const QString& name) {
    std::vector<HeardElement> elements;
    const std::optional<QByteArray> output =
        runAccessibilityTool("accessible-element.py", {name, QStringLiteral("15")});
    const QStringList lines = QString::fromUtf8(output.value_or(QByteArray())).split('\n');
    for (const QString& line : lines) {
        const QStringList fields = line.split('\t');
        if (fields.size() >= 3) {
            elements.push_back({fields[0], fields[1], fields[2].split('|', Qt::SkipEmptyParts)});
        }
    }
    return elements;
}

// The elements of a tree read with `everything` that a screen reader should
// not meet: one that is not showing and speaks of a Mac part this desktop
// never shows (Full Disk Access, Time Machine, iCloud, the configuration
// profile, Quick Look), and any element whose name or role still holds a Mac
// word of the words table. Each as "role: name".
inline QStringList macElements(const std::vector<SpokenElement>& tree) {
    static const char* const macParts[] = {"Full Disk Access", "Time Machine", "iCloud",
                                           "Glimbrook profile", "Quick Look"};
    QStringList found;
    for (const SpokenElement& element : tree) {
        const QString said = element.role + QStringLiteral(": ") + element.name;
        bool mac = !inMacWords({element.name}, QString()).isEmpty();
        for (const char* part : macParts) {
            mac = mac || (element.hidden && element.name.contains(QLatin1String(part)));
        }
        if (mac) {
            found.append(said + (element.hidden ? QStringLiteral(" (hidden)") : QString()));
        }
    }
    return found;
}

namespace detail {

inline bool isLine(QQuickItem* item) {
    // A symbol's glyph is no line.
    return (item->inherits("QQuickText") || item->inherits("QQuickTextEdit")) &&
           !item->property("symbol").isValid();
}

// Runs of text laid edge to edge in a row (a figure in bold, then the rest of
// its sentence) read as the one line they make; nothing when the row holds
// anything else or leaves room between them.
inline QString runsOfOneLine(QQuickItem* item) {
    if (!item->inherits("QQuickRow") || item->property("spacing").toReal() != 0) {
        return {};
    }
    QString line;
    int runs = 0;
    const auto children = item->childItems();
    for (QQuickItem* child : children) {
        if (!child->isVisible()) {
            continue;
        }
        if (!isLine(child)) {
            return {};
        }
        line += child->property("text").toString();
        ++runs;
    }
    return runs > 1 ? line.trimmed() : QString();
}

inline void collectShownLines(QQuickItem* item, QStringList& lines) {
    if (!item->isVisible() || item->opacity() <= 0) {
        return;
    }
    if (const QString runs = runsOfOneLine(item); !runs.isEmpty()) {
        if (!lines.contains(runs)) {
            lines.append(runs);
        }
        return;
    }
    if (isLine(item)) {
        // A styled line (a figure in bold) reads as its plain words; a
        // title with a mnemonic shows without the "&" that marks it.
        QString text = item->property("text")
                           .toString()
                           .remove(QRegularExpression(QStringLiteral("<[^>]+>")))
                           .trimmed();
        if (item->inherits("QQuickMnemonicLabel")) {
            text.replace(QRegularExpression(QStringLiteral("&(.)")), QStringLiteral("\\1"));
        }
        if (!text.isEmpty() && !lines.contains(text)) {
            lines.append(text);
        }
    }
    const auto children = item->childItems();
    for (QQuickItem* child : children) {
        collectShownLines(child, lines);
    }
}

// Whether `said` is `line` or holds it as one of its comma-joined parts (a
// row read as "title, detail, size").
inline bool saysAsPart(const QString& said, const QString& line) {
    const QString comma = QStringLiteral(", ");
    return said == line || said.startsWith(line + comma) || said.endsWith(comma + line) ||
           said.contains(comma + line + comma);
}

}  // namespace detail

// The lines of text shown under `root` that a screen reader cannot hear: the
// tree holds each neither as an element's name or description, or one of its
// comma-joined parts (a row that says its title, detail and figures), nor
// within a control's name (a button's label said with what it acts on, a
// chip's short name in its full one, whatever its case).
inline QStringList unheardLines(QQuickItem* root, const std::vector<SpokenElement>& tree) {
    QStringList lines;
    detail::collectShownLines(root, lines);
    const auto heard = [&](const QString& line) {
        for (const SpokenElement& element : tree) {
            if (detail::saysAsPart(element.name, line) ||
                detail::saysAsPart(element.description, line) ||
                (element.interactive && element.name.contains(line, Qt::CaseInsensitive))) {
                return true;
            }
        }
        return false;
    };
    QStringList unheard;
    for (const QString& line : lines) {
        if (!heard(line)) {
            unheard.append(line);
        }
    }
    return unheard;
}

// Why the accessibility bus cannot be read here, or nothing once it runs.
// The bus is started once for the whole test program and ends with it: Qt's
// bridge joins the first bus it sees and never a later one.
inline std::optional<std::string> startAccessibilityBus() {
    const QString launcher = QStringLiteral("/usr/libexec/at-spi-bus-launcher");
    if (!QFile::exists(launcher) || !QFile::exists(QStringLiteral("/usr/bin/python3"))) {
        return "needs at-spi2-core and python3-pyatspi (scripts/install-deps)";
    }
    // Qt's bridge to the accessibility bus comes with the display's platform
    // plugin; the offscreen platform has none.
    if (QGuiApplication::platformName() != QLatin1String("xcb")) {
        return "the accessibility bridge needs a display (run under xvfb-run)";
    }
    static QProcess* bus = nullptr;
    if (bus == nullptr) {
        // The accessibility bus of this session; Qt joins it as soon as it
        // appears.
        qputenv("QT_LINUX_ACCESSIBILITY_ALWAYS_ON", "1");
        bus = new QProcess(QCoreApplication::instance());
        bus->start(launcher, {QStringLiteral("--launch-immediately")});
        if (!bus->waitForStarted(5000)) {
            return "the accessibility bus did not start";
        }
        // Asked to end, the launcher ends the bus it started too; killed, as
        // the application's end would kill it, it would leave that bus
        // running on the machine for good.
        qAddPostRoutine([] {
            bus->terminate();
            bus->waitForFinished(5000);
        });
    }
    return std::nullopt;
}

// The names a screen reader hears of the window once it has come to rest,
// and how many of the elements are interactive.
inline std::set<QString> readNames(QQuickWindow* window, int& interactive) {
    waitForStillFrames(window, 300);
    std::set<QString> names;
    interactive = 0;
    const auto tree = readAccessibleTree();
    EXPECT_TRUE(tree.has_value());
    for (const SpokenElement& element : tree.value_or(std::vector<SpokenElement>{})) {
        names.insert(element.name);
        interactive += element.interactive ? 1 : 0;
    }
    return names;
}

}  // namespace vorlo::testing
