#pragma once

#include <chrono>

namespace vorlo {

class Notifications;

// The reminder's own short run: the timer starts the app with the reminder
// argument, which shows "Scheduled cleanup due" with an "Open Glimbrook"
// action and waits for the user. A click on the notice or its action opens
// the app (whose activation sweep then cleans); a dismissed notice, a missing
// notification service or the time-out end the run.
namespace ScheduledCleanReminderPoster {

// Whether the user asked to open the app. Blocks the calling thread (not a
// main actor's) until then.
bool postAndWaitForOpen(Notifications& notifications, std::chrono::milliseconds timeout);

}  // namespace ScheduledCleanReminderPoster

}  // namespace vorlo
