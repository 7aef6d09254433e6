#pragma once

// What a screen reader says as the focus enters a sheet, overlay or dialog:
// the dialog's name and description, and the element that has the focus
// inside it, read from a tree read over AT-SPI.

#include <QString>
#include <QStringList>
#include <algorithm>
#include <vector>

#include "app/AccessibleTree.hpp"

namespace vorlo::testing {

struct HeardDialog {
    bool found = false;
    QString description;
    // The focused element inside the dialog, "role: name", or empty.
    QString focused;
    // Everything showing inside the dialog, in order.
    std::vector<SpokenElement> inside;
};

// The showing element of that role and name in `tree` (a dialog, a screen's
// panel), and what lies inside it.
inline HeardDialog heardHolder(const std::vector<SpokenElement>& tree, const QString& role,
                               const QString& name) {
    HeardDialog heard;
    for (std::size_t i = 0; i < tree.size(); ++i) {
        const SpokenElement& dialog = tree[i];
        if (dialog.role != role || dialog.name != name || dialog.hidden) {
            continue;
        }
        heard.found = true;
        heard.description = dialog.description;
        for (std::size_t j = i + 1; j < tree.size() && tree[j].depth > dialog.depth; ++j) {
            heard.inside.push_back(tree[j]);
            if (tree[j].has("focused")) {
                heard.focused = tree[j].role + QStringLiteral(": ") + tree[j].name;
            }
        }
        return heard;
    }
    return heard;
}

// The showing dialog of that name in `tree`, and what lies inside it.
inline HeardDialog heardDialog(const std::vector<SpokenElement>& tree, const QString& name) {
    return heardHolder(tree, QStringLiteral("dialog"), name);
}

// The lines shown in the dialog that a screen reader says with it as the
// dialog itself takes the focus, besides its name and description (and with
// a panel as the focus enters it): each showing label of three words or more
// that the name does not already say.
inline QStringList unrelatedLabels(const HeardDialog& heard, const QString& name) {
    QStringList labels;
    for (const SpokenElement& element : heard.inside) {
        const bool label =
            element.role == QLatin1String("label") || element.role == QLatin1String("static");
        if (label && element.has("showing") &&
            element.name.split(' ', Qt::SkipEmptyParts).size() >= 3 &&
            !name.contains(element.name) && !labels.contains(element.name)) {
            labels.append(element.name);
        }
    }
    return labels;
}

// What a screen reader says of the dialog as the focus enters it: its name,
// then its unrelated labels, or its description where it has none.
inline QStringList saidAsTheFocusEnters(const HeardDialog& heard, const QString& name) {
    const QStringList labels = unrelatedLabels(heard, name);
    return QStringList{name} + (labels.isEmpty() ? QStringList{heard.description} : labels);
}

// How many of the parts a screen reader says in turn (a dialog's name, its
// labels, its description) say `line`.
inline int timesSaid(const QStringList& parts, const QString& line) {
    return static_cast<int>(std::count_if(
        parts.begin(), parts.end(), [&](const QString& part) { return part.contains(line); }));
}

// The names of the dialogs showing in `tree`, for a failure's message.
inline QString shownDialogs(const std::vector<SpokenElement>& tree) {
    QStringList names;
    for (const SpokenElement& element : tree) {
        if (element.role == QLatin1String("dialog") && !element.hidden) {
            names.append(element.name + QStringLiteral(" (") + element.description +
                         QStringLiteral(")"));
        }
    }
    return names.join(QStringLiteral("; "));
}

}  // namespace vorlo::testing
