#include "app/Shell/HeldCheckState.hpp"

#include <QAccessible>

#include "app/Shell/AtSpiStateChange.hpp"

namespace vorlo {

namespace {

bool isTristate(const QMetaProperty& property) {
    return QLatin1String(property.name()) == QLatin1String("checkState");
}

}  // namespace

HeldCheckState::HeldCheckState(QObject* parent) : QObject(parent) {}

void HeldCheckState::setControl(QObject* control) {
    if (control == control_) {
        return;
    }
    disconnect(watch_);
    control_ = control;
    property_ = QMetaProperty();
    if (control != nullptr) {
        const QMetaObject* type = control->metaObject();
        int index = type->indexOfProperty("checkState");
        if (index < 0) {
            index = type->indexOfProperty("checked");
        }
        if (index >= 0 && type->property(index).hasNotifySignal()) {
            property_ = type->property(index);
            const int slot = metaObject()->indexOfSlot("controlMoved()");
            watch_ = connect(control, property_.notifySignal(), this, metaObject()->method(slot));
        }
    }
    show();
    emit controlChanged();
}

void HeldCheckState::setState(int state) {
    if (state == state_) {
        return;
    }
    const int before = state_;
    state_ = state;
    show();
    emit stateChanged();
    announce(before);
}

// Qt Quick of this version announces no change of a check box's state, so a
// screen reader would not say the focused box's new state: the state the
// owner gave is announced here, once per change. A box with three states
// (TriStateCheckbox) carries its checked state in its own accessible states,
// which announce each change of it; its bridge passes a partly checked state
// on to no reader, so the box says here when it becomes (or stops being)
// partly checked: a reader that heard "not checked" would hear nothing of the
// move to partly checked.
void HeldCheckState::announce(int before) {
    if (control_ == nullptr || !QAccessible::isActive()) {
        return;
    }
    if (!control_->property("tristate").toBool()) {
        QAccessible::State changed;
        changed.checked = true;
        QAccessibleStateChangeEvent event(control_, changed);
        QAccessible::updateAccessibility(&event);
        return;
    }
    const bool mixed = state_ == Qt::PartiallyChecked;
    if (mixed != (before == Qt::PartiallyChecked)) {
        AtSpiStateChange::send(control_, QLatin1String("indeterminate"), mixed);
    }
}

int HeldCheckState::shown() const {
    const QVariant value = property_.read(control_);
    if (isTristate(property_)) {
        return value.toInt();
    }
    return value.toBool() ? Qt::Checked : Qt::Unchecked;
}

void HeldCheckState::show() {
    if (control_ == nullptr || !property_.isValid() || shown() == state_) {
        return;
    }
    showing_ = true;
    if (isTristate(property_)) {
        property_.write(control_, state_);
    } else {
        property_.write(control_, state_ != Qt::Unchecked);
    }
    showing_ = false;
}

void HeldCheckState::controlMoved() {
    if (showing_ || control_ == nullptr) {
        return;
    }
    const int wanted = shown();
    if (wanted == state_) {
        return;
    }
    // The owner answers first: one that takes the new state at once leaves
    // the control where the user put it, so a screen reader hears the change
    // once, not the control going back and forth again.
    emit requested(wanted);
    show();
}

}  // namespace vorlo
