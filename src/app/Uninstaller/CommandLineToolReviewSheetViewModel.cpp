/*
 * Turns the store's current removal plan into the strings, maps and lists that QML draws. No plan
 * is kept here: each getter asks the store again and wraps what it finds in a short-lived
 * `ToolSheet`, which supplies the wording and the state of the cards and buttons. Without a plan
 * the getters give empty values, and the actions that read the plan do nothing. `close` and
 * `confirm` act on the store alone, and the sheet follows once the store's next notice has QML
 * read the properties again.
 */
#include "app/Uninstaller/CommandLineToolReviewSheetViewModel.hpp"

#include "core/Store/VorloStore.hpp"
#include "core/Utilities/ByteFormatter.hpp"
#include "core/Utilities/FinderReveal.hpp"
#include "platform/Bundle/Bundle.hpp"

namespace vorlo {
namespace {

using ToolSheet = CommandLineToolReviewSheet;

// A missing text and an empty one both reach QML as an empty string, so QML can't tell them apart
// and a card leaves out such a line by testing for empty text.
QString optional(const std::optional<std::string>& text) {
    return text ? QString::fromStdString(*text) : QString();
}

// QML gets the kind as a word. A kind other than progress or label comes out as "none", so a kind
// added to the enum stays unseen here until it has a branch of its own. The text, symbol and tone
// are passed on whatever the kind is.
QVariantMap statusValues(const ToolSheet::Status& status) {
    const QString kind = status.kind == ToolSheet::Status::Kind::progress
                             ? QStringLiteral("progress")
                         : status.kind == ToolSheet::Status::Kind::label ? QStringLiteral("label")
                                                                         : QStringLiteral("none");
    return {{QStringLiteral("kind"), kind},
            {QStringLiteral("text"), QString::fromStdString(status.text)},
            {QStringLiteral("symbol"), QString::fromStdString(status.symbol)},
            {QStringLiteral("tone"), QString::fromStdString(status.tone)}};
}

// Used for both footer buttons, so the QML side can read the same four keys from either.
QVariantMap buttonValues(const ToolSheet::Button& button) {
    return {{QStringLiteral("title"), QString::fromStdString(button.title)},
            {QStringLiteral("role"), QString::fromStdString(button.role)},
            {QStringLiteral("enabled"), button.enabled},
            {QStringLiteral("showsActivity"), button.showsActivity}};
}

QVariantList strings(const std::vector<std::string>& texts) {
    QVariantList list;
    for (const auto& text : texts) {
        list.push_back(QString::fromStdString(text));
    }
    return list;
}

}  // namespace

CommandLineToolReviewSheetViewModel::CommandLineToolReviewSheetViewModel(VorloStore& store,
                                                                         TaskScope& runs,
                                                                         QObject* parent)
    : QObject(parent), store_(store), runs_(runs) {
    // Each store notice is passed on without asking whether the plan changed. With no copy to
    // compare against, the price is a fresh read of all the properties, `entries` included.
    storeToken_ = store_.subscribe([this] { emit changed(); });
}

// The plan's presence alone opens the sheet, so a finished removal stays on screen until the store
// drops its plan.
bool CommandLineToolReviewSheetViewModel::isPresented() const {
    return store_.commandLineToolRemovalPlan().has_value();
}

bool CommandLineToolReviewSheetViewModel::isBusy() const {
    const auto& plan = store_.commandLineToolRemovalPlan();
    return plan && ToolSheet(*plan).isBusy();
}

QString CommandLineToolReviewSheetViewModel::title() const {
    const auto& plan = store_.commandLineToolRemovalPlan();
    return plan ? QString::fromStdString(ToolSheet(*plan).title()) : QString();
}

QString CommandLineToolReviewSheetViewModel::intro() const {
    const auto& plan = store_.commandLineToolRemovalPlan();
    return plan ? QString::fromStdString(ToolSheet(*plan).intro()) : QString();
}

// Builds one flat list: the tools that go to the Trash under their title, then the managed ones
// under theirs. Two tools and one managed tool give five entries: group, tool, tool, group,
// managed. The "kind" of an entry tells QML which of the other keys it has.
QVariantList CommandLineToolReviewSheetViewModel::entries() const {
    QVariantList list;
    const auto& plan = store_.commandLineToolRemovalPlan();
    if (!plan) {
        return list;
    }
    const ToolSheet sheet(*plan);
    // A title is added only when its group has cards, so an empty group leaves nothing behind.
    if (!plan->tools.empty()) {
        list.push_back(QVariantMap{
            {QStringLiteral("kind"), QStringLiteral("group")},
            {QStringLiteral("id"), QStringLiteral("group:trash")},
            {QStringLiteral("title"),
             QString::fromStdString(Bundle::localizedString(ToolSheet::trashGroupTitle))},
            {QStringLiteral("hasSpaceAbove"), false}});
    }
    for (const auto& tool : plan->tools) {
        const auto card = sheet.toolCard(tool);
        // The status is looked up by the tool's id while the other lines come from its card, so
        // the id must be the one the plan uses for this tool.
        list.push_back(QVariantMap{
            {QStringLiteral("kind"), QStringLiteral("tool")},
            {QStringLiteral("id"), QString::fromStdString(tool.id())},
            {QStringLiteral("name"), QString::fromStdString(tool.name())},
            {QStringLiteral("size"), QString::fromStdString(formatBytes(tool.sizeBytes))},
            {QStringLiteral("status"), statusValues(sheet.status(tool.id()))},
            {QStringLiteral("removalPaths"), strings(card.removalPaths)},
            {QStringLiteral("settingsLine"), optional(card.settingsLine)},
            {QStringLiteral("backgroundJobLines"), strings(card.backgroundJobLines)},
            {QStringLiteral("keptLine"), optional(card.keptLine)},
            {QStringLiteral("failure"), optional(card.failure)}});
    }
    if (!plan->managed.empty()) {
        // The space above sets this title off from the cards before it. With no tools to trash it
        // is the first entry and gets none.
        list.push_back(QVariantMap{
            {QStringLiteral("kind"), QStringLiteral("group")},
            {QStringLiteral("id"), QStringLiteral("group:manager")},
            {QStringLiteral("title"),
             QString::fromStdString(Bundle::localizedString(ToolSheet::managerGroupTitle))},
            {QStringLiteral("hasSpaceAbove"), !plan->tools.empty()}});
    }
    for (const auto& tool : plan->managed) {
        const auto card = sheet.managedCard(tool);
        // A managed tool's card carries a command and its context in place of removal paths, so
        // QML must not look for the "tool" keys here.
        list.push_back(QVariantMap{
            {QStringLiteral("kind"), QStringLiteral("managed")},
            {QStringLiteral("id"), QString::fromStdString(tool.id())},
            {QStringLiteral("name"), QString::fromStdString(tool.name)},
            {QStringLiteral("size"), QString::fromStdString(formatBytes(tool.sizeBytes))},
            {QStringLiteral("status"), statusValues(sheet.status(tool.id()))},
            {QStringLiteral("command"), QString::fromStdString(card.command)},
            {QStringLiteral("context"), optional(card.context)},
            {QStringLiteral("showsCopyCommand"), card.showsCopyCommand},
            {QStringLiteral("managerMissingLine"), optional(card.managerMissingLine)},
            {QStringLiteral("failure"), optional(card.failure)}});
    }
    return list;
}

// Taken from the plan itself, not from the `ToolSheet`; an empty string means there is no refusal
// to show.
QString CommandLineToolReviewSheetViewModel::refusal() const {
    const auto& plan = store_.commandLineToolRemovalPlan();
    return plan ? optional(plan->refusal) : QString();
}

QVariantMap CommandLineToolReviewSheetViewModel::footer() const {
    const auto& plan = store_.commandLineToolRemovalPlan();
    if (!plan) {
        return {};
    }
    const auto footer = ToolSheet(*plan).footer();
    // "cancel" is present even when there is no such button, as an empty map. QML should go by
    // "showsCancel" before it reads a title or role from it.
    return {
        {QStringLiteral("text"), QString::fromStdString(footer.text)},
        {QStringLiteral("textIsFigure"), footer.textIsFigure},
        {QStringLiteral("showsCancel"), footer.cancel.has_value()},
        {QStringLiteral("cancel"), footer.cancel ? buttonValues(*footer.cancel) : QVariantMap{}},
        {QStringLiteral("action"), buttonValues(footer.action)},
        {QStringLiteral("returnActs"), footer.returnActs},
        {QStringLiteral("escapeCancels"), footer.escapeCancels}};
}

void CommandLineToolReviewSheetViewModel::close() {
    store_.closeCommandLineToolRemoval();
}

// The footer's one action button ends here in each phase, so the phase at the moment of the call
// decides what it does, not the title the button showed.
void CommandLineToolReviewSheetViewModel::confirm() {
    const auto& plan = store_.commandLineToolRemovalPlan();
    if (!plan) {
        return;
    }
    // "Done" closes a finished removal; the confirm button starts one.
    if (plan->phase == CommandLineToolRemovalPlan::Phase::finished) {
        close();
        return;
    }
    // A phase that is neither review nor finished falls through to nothing, so a further click in
    // between doesn't spawn a second removal.
    if (plan->phase == CommandLineToolRemovalPlan::Phase::review) {
        runs_.spawn(store_.confirmCommandLineToolRemoval());
    }
}

// Looks only among the managed tools of the plan held now. The id of a tool bound for the Trash,
// or one from a plan that has since gone, leaves the clipboard as it was.
void CommandLineToolReviewSheetViewModel::copyCommand(const QString& id) {
    const auto& plan = store_.commandLineToolRemovalPlan();
    if (!plan) {
        return;
    }
    for (const auto& tool : plan->managed) {
        if (tool.id() == id.toStdString()) {
            FinderReveal::copyText(tool.command());
        }
    }
}

}  // namespace vorlo
