import QtQuick
import Glimbrook

// The body of each sheet the window presents, by sheet name. A sheet
// without an entry shows a blank card that closes on Escape or a click
// outside.
QtObject {
    id: sheets
    readonly property Component uninstallReview: Component {
        UninstallReviewSheet { viewModel: UninstallReview }
    }

    readonly property Component removedAppLeftover: Component {
        RemovedAppLeftoverSheet { viewModel: RemovedAppLeftovers }
    }

    readonly property Component orphanReview: Component {
        LeftoverReviewSheet { objectName: "orphanReviewSheet"; viewModel: OrphanReview }
    }

    readonly property Component commandLineToolReview: Component {
        CommandLineToolReviewSheet { viewModel: ToolReview }
    }

    readonly property Component deletion: Component {
        DeletionConfirmSheet { viewModel: DeletionSheet }
    }

    readonly property Component largeFileDeletion: Component {
        LargeFileDeletionConfirmSheet {
            sheetData: LargeFileSheets.deletion
            onCancelled: LargeFileSheets.cancelDeletion()
            onConfirmed: LargeFileSheets.confirmDeletion()
        }
    }

    readonly property Component duplicateCleanup: Component {
        DuplicateCleanupSheet {
            sheetData: LargeFileSheets.duplicates
            onKeepChosen: (setId, copyId) => LargeFileSheets.keepCopy(setId, copyId)
            onCancelled: LargeFileSheets.cancelDuplicates()
            onConfirmed: LargeFileSheets.confirmDuplicates()
        }
    }

    readonly property Component removeDownload: Component {
        RemoveDownloadConfirmSheet {
            sheetData: LargeFileSheets.download
            onCancelled: LargeFileSheets.cancelDownload()
            onConfirmed: LargeFileSheets.confirmDownload()
        }
    }

    readonly property Component removeDownloadResult: Component {
        RemoveDownloadResultSheet {
            sheetData: LargeFileSheets.downloadResult
            onSecondaryChosen: LargeFileSheets.showFreedInFinder()
            onConfirmed: LargeFileSheets.closeDownloadResult()
        }
    }

    readonly property Component cleanupReceipt: Component {
        CleanupReceiptSheet {
            receipt: Outcome.receipt
            onClosed: WindowModel.dismissSheet("cleanupReceipt")
        }
    }

    readonly property Component lookDeeper: Component {
        LookDeeperSheet {}
    }

    readonly property Component ramTools: Component {
        RAMToolsView {
            viewModel: RAMTools
            reduceMotion: WindowModel.reduceMotion
            onClosed: WindowModel.dismissSheet("ramTools")
        }
    }

    // A detection moved to the Trash on the Protection tab.
    readonly property Component protectionReceipt: Component {
        CleanupReceiptSheet {
            receipt: Protection.receipt
            onClosed: WindowModel.dismissSheet("protectionReceipt")
        }
    }

    readonly property Component selfUninstall: Component {
        SelfUninstallSheet {
            viewModel: SelfUninstall
            reduceMotion: WindowModel.reduceMotion
        }
    }

    function sheetFor(name) {
        const sheet = sheets[name]
        return sheet instanceof Component ? sheet : null
    }
}
