#include <gtest/gtest.h>

#include <QProcess>
#include <QProcessEnvironment>
#include <QTest>
#include <filesystem>

#include "app/AccessibleTree.hpp"
#include "app/AutomatedAppEnvironment.hpp"
#include "support/TempDir.hpp"

using vorlo::testing::startAccessibilityBus;
using vorlo::testing::TempDir;

// The real app, followed by a screen reader that asks about every element an
// event comes from (as Orca does) while the window's items come and go, is
// ended by SIGTERM as a session's end or a service manager ends it: it quits
// as it does unwatched, however many items the reader asked about as they
// were removed.
TEST(ScreenReaderQuit, TheAppFollowedByAScreenReaderEndsCleanlyOnSIGTERM) {
    if (const auto why = startAccessibilityBus()) {
        GTEST_SKIP() << *why;
    }
    TempDir dir;
    QProcessEnvironment environment =
        vorlo::testing::fixtureAppEnvironment(dir, QStringLiteral("xcb"));
    dir.makeDir("home/Library/Caches/com.example.Notes");
    environment.insert(QStringLiteral("QT_LINUX_ACCESSIBILITY_ALWAYS_ON"), QStringLiteral("1"));

    QProcess app;
    ASSERT_TRUE(vorlo::testing::startOnboardedApp(app, QStringLiteral(GLIMBROOK_APP_EXECUTABLE),
                                                  environment));

    QProcess reader;
    reader.start(QStringLiteral("/usr/bin/python3"),
                 {QStringLiteral(GLIMBROOK_SOURCE_DIR "/tests/tools/accessible-listener.py"),
                  QString::number(app.processId()), QStringLiteral("90")});
    ASSERT_TRUE(reader.waitForStarted());
    QByteArray said;
    for (int i = 0; i < 300 && !said.contains("listening") && reader.state() == QProcess::Running;
         ++i) {
        reader.waitForReadyRead(100);
        said += reader.readAllStandardOutput();
    }
    ASSERT_TRUE(said.contains("listening")) << reader.readAllStandardError().toStdString();
    // The window shows and settles while the reader listens.
    QTest::qWait(3000);

    app.terminate();
    ASSERT_TRUE(app.waitForFinished(30000));
    EXPECT_EQ(app.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(app.exitCode(), 0);

    ASSERT_TRUE(reader.waitForFinished(15000));
    said += reader.readAllStandardOutput();
    // The reader did hear the window's events, as the items were removed too.
    const int heard = said.mid(said.indexOf("heard ") + 6).trimmed().toInt();
    EXPECT_GT(heard, 0) << said.toStdString();
}
