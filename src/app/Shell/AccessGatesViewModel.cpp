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
    refresh();
    storeToken_ = store_.subscribe([this] { refresh(); });
}

void AccessGatesViewModel::refresh() {
    const bool limited = LimitedScanNotice::isShown(store_);
    QVariantMap locked;
    if (auto feature = LockedFeatureView::shown(store_)) {
        locked = {
            {QStringLiteral("symbol"), QString::fromStdString(LockedFeatureView::symbol(*feature))},
            {QStringLiteral("title"), QString::fromStdString(LockedFeatureView::title(*feature))},
            {QStringLiteral("message"),
             QString::fromStdString(LockedFeatureView::message(*feature))}};
    }
    if (limited == limited_ && locked == lockedFeature_) {
        return;
    }
    limited_ = limited;
    lockedFeature_ = locked;
    emit changed();
}

QVariantMap AccessGatesViewModel::texts() const {
    return {
        {QStringLiteral("lockedButton"), text(LockedFeatureView::buttonTitle)},
        {QStringLiteral("lockedButtonSymbol"), text(LockedFeatureView::buttonSymbol)},
        {QStringLiteral("noticeTitle"), text(LimitedScanNotice::title)},
        {QStringLiteral("noticeSubtitle"), text(LimitedScanNotice::subtitle)},
        {QStringLiteral("noticeAccessibility"), text(LimitedScanNotice::accessibilityLabel)},
        {QStringLiteral("noticePressedOpacity"), LimitedScanNotice::pressedOpacity},
    };
}

void AccessGatesViewModel::openLookDeeper() {
    vorlo::openLookDeeper(store_);
}

}  // namespace vorlo
