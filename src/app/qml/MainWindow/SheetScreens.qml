import QtQuick
import "../Caches"
import "../Outcome"
import "../Onboarding"

// The body of each sheet the window presents, by sheet name. A sheet
// without an entry shows a blank card that closes on Escape or a click
// outside.
QtObject {
    id: sheets
    readonly property Component deletion: Component {
        DeletionConfirmSheet { viewModel: DeletionSheet }
    }

    readonly property Component cleanupReceipt: Component {
        CleanupReceiptSheet {}
    }

    readonly property Component lookDeeper: Component {
        LookDeeperSheet {}
    }

    function sheetFor(name) {
        const sheet = sheets[name]
        return sheet instanceof Component ? sheet : null
    }
}
