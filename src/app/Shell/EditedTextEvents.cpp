/*
 * Compares the editor's text with the copy in last_ at each change and tells accessibility of at
 * most one removal, then one insertion, both at the same position. A replaced word is thus heard
 * as both.
 */
#include "app/Shell/EditedTextEvents.hpp"

#include <QAccessible>
#include <QQuickItem>

namespace vorlo {

EditedTextEvents::EditedTextEvents(QObject* parent) : QObject(parent) {}

QQuickItem* EditedTextEvents::editor() const {
    return editor_;
}

void EditedTextEvents::setEditor(QQuickItem* editor) {
    if (editor == editor_) {
        return;
    }
    if (editor_) {
        disconnect(editor_, nullptr, this, nullptr);
    }
    editor_ = editor;
    // Starting from the text already there keeps it from being told as inserted at the first
    // change.
    last_ = editor_ ? editor_->property("text").toString() : QString();
    if (editor_) {
        connect(editor_, SIGNAL(textChanged()), this, SLOT(textChanged()));
    }
    emit editorChanged();
}

void EditedTextEvents::textChanged() {
    const QString now = editor_ ? editor_->property("text").toString() : QString();
    const QString before = last_;
    // Updated before the early return, so edits made while accessibility is inactive are not told
    // later.
    last_ = now;
    if (!QAccessible::isActive() || now == before) {
        return;
    }
    // What the two texts share at their start and at their end; the rest is
    // what went and what came.
    qsizetype start = 0;
    while (start < before.size() && start < now.size() && before[start] == now[start]) {
        ++start;
    }
    // Limited to what start left over, so no character counts twice: "aa" to "a" gives start 1,
    // end 0 and one "a" removed at 1.
    qsizetype end = 0;
    while (end < before.size() - start && end < now.size() - start &&
           before[before.size() - 1 - end] == now[now.size() - 1 - end]) {
        ++end;
    }
    const QString removed = before.mid(start, before.size() - start - end);
    const QString inserted = now.mid(start, now.size() - start - end);
    if (!removed.isEmpty()) {
        QAccessibleTextRemoveEvent event(editor_, int(start), removed);
        QAccessible::updateAccessibility(&event);
    }
    if (!inserted.isEmpty()) {
        QAccessibleTextInsertEvent event(editor_, int(start), inserted);
        QAccessible::updateAccessibility(&event);
    }
}

}  // namespace vorlo
