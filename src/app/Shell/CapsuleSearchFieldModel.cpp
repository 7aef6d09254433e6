/*
 * Hands each event of the search field to `state_` and then emits `changed`, the one signal on
 * which QML reads all the properties again. Where the state answers that the text should be
 * selected, that request follows.
 */
#include "app/Shell/CapsuleSearchFieldModel.hpp"

namespace vorlo {

CapsuleSearchFieldModel::CapsuleSearchFieldModel(QObject* parent) : QObject(parent) {}

void CapsuleSearchFieldModel::setQuery(const QString& query) {
    // Text equal to the current query ends here, so an editor bound both ways does not signal in a
    // circle.
    if (query != this->query()) {
        query_ = query.toStdString();
        emit changed();
    }
}

void CapsuleSearchFieldModel::escapePressed() {
    state_.escape();
    emit changed();
}

void CapsuleSearchFieldModel::clearButton() {
    state_.clearButton();
    emit changed();
}

void CapsuleSearchFieldModel::find() {
    const bool selectAll = state_.find();
    emit changed();
    // Sent after `changed`, so bindings have read the new focus before the view selects.
    if (selectAll) {
        emit selectAllRequested();
    }
}

void CapsuleSearchFieldModel::focusChanged(bool focused) {
    const bool selectAll = state_.focusChanged(focused);
    emit changed();
    if (selectAll) {
        emit selectAllRequested();
    }
}

void CapsuleSearchFieldModel::outsideClick(bool hitsEditor) {
    state_.outsideClick(hitsEditor);
    emit changed();
}

void CapsuleSearchFieldModel::disappear() {
    state_.disappear();
    emit changed();
}

}  // namespace vorlo
