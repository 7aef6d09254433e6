#pragma once

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QString>
#include <QStringList>
#include <deque>
#include <functional>
#include <string>

#include "core/EntryPoints/IntentRouter.hpp"
#include "core/Utilities/MainTask.hpp"

namespace vorlo {

// The alerts of requests from outside the window ("OutsideRequests"): a
// refusal with one "OK", or the offer to add a folder ("Add Folder",
// "Cancel"). One shows at a time; the next opens once it is answered. Each
// brings the window forward first, so it is seen over other apps.
class OutsideRequestAlerts final : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the app shell")
    Q_PROPERTY(bool asking READ asking NOTIFY changed)
    Q_PROPERTY(QString title READ title NOTIFY changed)
    Q_PROPERTY(QString detail READ detail NOTIFY changed)
    Q_PROPERTY(QStringList buttons READ buttons NOTIFY changed)

  public:
    explicit OutsideRequestAlerts(std::function<void()> activate, QObject* parent = nullptr);

    bool asking() const { return !queue_.empty(); }
    QString title() const;
    QString detail() const;
    QStringList buttons() const;

    void showRefusal(const Refusal& refusal);
    // True when "Add Folder" was chosen.
    MainTask<bool> offerToAddFolder(const Refusal& refusal);

    // The answer: the chosen button's index; any other value (Escape) is the
    // last button ("OK" or "Cancel").
    Q_INVOKABLE void respond(int button);

  signals:
    void changed();

  private:
    struct Alert {
        Refusal texts;
        QStringList buttons;
        MainFuture<int> answer;
    };
    void enqueue(Alert alert);

    std::function<void()> activate_;
    std::deque<Alert> queue_;
};

}  // namespace vorlo
