/*
 * Puts quit requests through CleaningQuitGuard: one it allows is confirmed at once, any other
 * opens a question that stays until respond() gets a button.
 */
#include "app/Shell/QuitGuardViewModel.hpp"

#include "core/Screens/Shell/CleaningQuitGuard.hpp"

namespace vorlo {

QuitGuardViewModel::QuitGuardViewModel(QObject* parent) : QObject(parent) {
    const auto alert = CleaningQuitGuard::alert();
    messageText_ = QString::fromStdString(alert.messageText);
    informativeText_ = QString::fromStdString(alert.informativeText);
    for (const auto& button : alert.buttons) {
        buttons_.append(QString::fromStdString(button));
    }
}

void QuitGuardViewModel::requestQuit() {
    if (CleaningQuitGuard::shouldAllowTermination() ==
        CleaningQuitGuard::TerminationReply::terminateNow) {
        emit quitConfirmed();
        return;
    }
    // A repeated request while the question is open emits nothing.
    if (!asking_) {
        asking_ = true;
        emit changed();
    }
}

void QuitGuardViewModel::respond(int button) {
    if (!asking_) {
        return;
    }
    // Cleared before the signals, so a handler that calls respond() again returns early.
    asking_ = false;
    emit changed();
    if (CleaningQuitGuard::quitsOnResponse(button)) {
        emit quitConfirmed();
    }
}

}  // namespace vorlo
