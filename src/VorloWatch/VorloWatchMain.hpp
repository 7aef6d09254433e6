#pragma once

#include <optional>
#include <string>

#include "core/RemovedApps/ApplicationsFolderWatcher.hpp"

// The watch agent: while the desktop app may not be running, it watches the
// app roots; when an app bundle leaves them for good and its leftovers
// deserve a review, it writes a hand-off record and opens the app with the
// removed-apps URL. It answers the app's pings while it watches, steps aside
// when another copy of the app claims the agent role, and ends when its own
// executable was replaced by an update or came back after it was gone. It
// writes no log and ends only with status 0. Everything runs on the main
// thread's run loop.
namespace vorlo::VorloWatchMain {

// The start-up sequence, then the run loop; returns only when the loop ends.
int main();

// The pieces the start-up sequence is made of.
void raiseOpenFileLimit();
std::optional<std::string> executablePath();
std::string resolved(const std::string& path);
void listenForOwner();
void ownerAnnounced(const std::optional<std::string>& ownerPath,
                    const std::optional<std::string>& senderExecutable);
void answerPing();
void startWatching();
void listenForAppFolderChanges();
void appFoldersMayHaveChanged();
void handle(const ApplicationsFolderWatcher::Departure& departure);
std::optional<std::string> containingApp();
void openVorlo(const std::string& appBundle);
void watchOwnExecutable();
void checkExecutable();
bool newCopyIsComplete();

// The app's executable inside its bundle, which the agent starts to open it.
std::string appExecutable(const std::string& appBundle);

}  // namespace vorlo::VorloWatchMain
