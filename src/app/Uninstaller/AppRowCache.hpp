#pragma once

#include <QHash>
#include <QString>
#include <functional>
#include <optional>
#include <string>

#include "app/Lists/ScanRowListModel.hpp"
#include "core/Screens/Uninstaller/AppRowSize.hpp"
#include "core/Screens/Uninstaller/UninstallViewState.hpp"

namespace vorlo {

// The app rows a list built, by row id, each with what it was made of. A
// build that makes a row of the same makes the same row: a keystroke in the
// search over apps that did not change hands the kept rows back (those the
// search hid a keystroke ago too) instead of building hundreds of rows again,
// and the list model finds them by pointer, with nothing to compare.
class AppRowCache {
  public:
    // Everything an app row shows is made of these.
    struct Inputs {
        InstalledApp app;
        bool fromLastScan = false;
        AppRowSize size;
        std::optional<std::string> activity;
        bool selected = false;
        bool isMember = false;

        friend bool operator==(const Inputs&, const Inputs&) = default;
    };
    using Build = std::function<ScanRowListModel::RowPointer(const Inputs&)>;

    // The row of `id`: the one kept from the last build when it was made of
    // the same, else a new one `build` makes.
    ScanRowListModel::RowPointer row(const QString& id, Inputs inputs, const Build& build);
    // Ends a build. Rows it did not ask for stay for a later build while the
    // rows kept number at most `keepAtMost`; past that, they are let go.
    void settle(qsizetype keepAtMost);

  private:
    struct Entry {
        Inputs inputs;
        ScanRowListModel::RowPointer row;
    };
    QHash<QString, Entry> kept_;
    QHash<QString, Entry> built_;
};

}  // namespace vorlo
