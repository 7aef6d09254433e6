/*
 * Keeps a copy of the two access gates' state, taken from the store, and tells QML only when that
 * copy differs. The fixed texts are converted on request and never signalled.
 */
#include "app/Shell/AccessGatesViewModel.hpp"

#include "core/Screens/Shell/FullDiskAccessGates.hpp"

namespace vorlo {

namespace {

QString text(const char* value) {
    return QString::fromUtf8(value);
}

}  // namespace

AccessGatesViewModel::AccessGatesViewModel(VorloStore& store, QObject* parent)
    : QObject(parent), store_(store) {
    // Fills the copy before QML can read it; the subscription alone would leave the defaults until
    // the store's next change.
    refresh();
    storeToken_ = store_.subscribe([this] { refresh(); });
}

void AccessGatesViewModel::refresh() {
    const bool limited = LimitedScanNotice::isShown(store_);
    QVariantMap locked;
    // With no locked feature the map stays empty, which is how QML tells that the tab is open.
    if (auto feature = LockedFeatureView::shown(store_)) {
        locked = {
            {QStringLiteral("symbol"), QString::fromStdString(LockedFeatureView::symbol(*feature))},
            {QStringLiteral("title"), QString::fromStdString(LockedFeatureView::title(*feature))},
            {QStringLiteral("message"),
             QString::fromStdString(LockedFeatureView::message(*feature))}};
    }
    // The store also reports changes that do not touch the gates; comparing by value keeps those
    // from redrawing them.
    if (limited == limited_ && locked == lockedFeature_) {
        return;
    }
    limited_ = limited;
    lockedFeature_ = locked;
    emit changed();
}

QString AccessGatesViewModel::noticeTitle() const {
    return text(LimitedScanNotice::title);
}

QString AccessGatesViewModel::noticeSubtitle() const {
    return text(LimitedScanNotice::subtitle);
}

QString AccessGatesViewModel::noticeAccessibility() const {
    return text(LimitedScanNotice::accessibilityLabel);
}

double AccessGatesViewModel::noticePressedOpacity() const {
    return LimitedScanNotice::pressedOpacity;
}

QString AccessGatesViewModel::lockedButton() const {
    return text(LockedFeatureView::buttonTitle);
}

QString AccessGatesViewModel::lockedButtonSymbol() const {
    return text(LockedFeatureView::buttonSymbol);
}

void AccessGatesViewModel::openLookDeeper() {
    // The qualifier is needed: inside this method the plain name finds the member, which takes no
    // arguments, and hides the free function.
    vorlo::openLookDeeper(store_);
}

}  // namespace vorlo
