pragma ComponentBehavior: Bound
import QtQuick
import Qt.labs.qmlmodels
import Glimbrook

// The body of each sheet the window presents, by sheet name: the delegate of
// the window's list of sheets. A sheet without an entry shows a blank card
// that closes on Escape or a click outside. A sheet whose control is gone or
// disabled as it closes (an Uninstall button once its apps are on their way
// to the Trash) gives the focus to the screen it lay over, never to the
// sidebar's first row.
DelegateChooser {
    id: sheets
    required property MainWindowViewModel windowModel
    required property Item screen
    required property UninstallReviewSheetViewModel uninstallReviewModel
    required property LeftoverReviewSheetViewModel removedAppLeftoversModel
    required property LeftoverReviewSheetViewModel orphanReviewModel
    required property CommandLineToolReviewSheetViewModel toolReviewModel
    required property DeletionSheetViewModel deletionSheetModel
    required property LargeFileSheetsViewModel largeFileSheetsModel
    required property CleaningOutcomeViewModel outcomeModel
    required property RAMToolsViewModel ramToolsModel
    required property ProtectionViewModel protectionModel
    required property SelfUninstallViewModel selfUninstallModel
    required property LookDeeperFactory lookDeeperModel
    role: "modelData"

    DelegateChoice {
        roleValue: "uninstallReview"
        delegate: SheetSlot {
            windowModel: sheets.windowModel
            fallbackFocus: sheets.screen
            UninstallReviewSheet { anchors.fill: parent; viewModel: sheets.uninstallReviewModel }
        }
    }

    DelegateChoice {
        roleValue: "removedAppLeftover"
        delegate: SheetSlot {
            windowModel: sheets.windowModel
            fallbackFocus: sheets.screen
            LeftoverReviewSheet {
                objectName: "removedAppLeftoverSheet"
                anchors.fill: parent
                viewModel: sheets.removedAppLeftoversModel
            }
        }
    }

    DelegateChoice {
        roleValue: "orphanReview"
        delegate: SheetSlot {
            windowModel: sheets.windowModel
            fallbackFocus: sheets.screen
            LeftoverReviewSheet { objectName: "orphanReviewSheet"; anchors.fill: parent; viewModel: sheets.orphanReviewModel }
        }
    }

    DelegateChoice {
        roleValue: "commandLineToolReview"
        delegate: SheetSlot {
            windowModel: sheets.windowModel
            fallbackFocus: sheets.screen
            CommandLineToolReviewSheet { anchors.fill: parent; viewModel: sheets.toolReviewModel }
        }
    }

    DelegateChoice {
        roleValue: "deletion"
        delegate: SheetSlot {
            windowModel: sheets.windowModel
            fallbackFocus: sheets.screen
            DeletionConfirmSheet { viewModel: sheets.deletionSheetModel }
        }
    }

    DelegateChoice {
        roleValue: "largeFileDeletion"
        delegate: SheetSlot {
            windowModel: sheets.windowModel
            fallbackFocus: sheets.screen
            LargeFileDeletionConfirmSheet {
                sheetData: sheets.largeFileSheetsModel.deletion
                onCancelled: sheets.largeFileSheetsModel.cancelDeletion()
                onConfirmed: sheets.largeFileSheetsModel.confirmDeletion()
            }
        }
    }

    DelegateChoice {
        roleValue: "duplicateCleanup"
        delegate: SheetSlot {
            windowModel: sheets.windowModel
            fallbackFocus: sheets.screen
            DuplicateCleanupSheet {
                sheetData: sheets.largeFileSheetsModel.duplicates
                onKeepChosen: (setId, copyId) => sheets.largeFileSheetsModel.keepCopy(setId, copyId)
                onCancelled: sheets.largeFileSheetsModel.cancelDuplicates()
                onConfirmed: sheets.largeFileSheetsModel.confirmDuplicates()
            }
        }
    }

    DelegateChoice {
        roleValue: "removeDownload"
        delegate: SheetSlot {
            windowModel: sheets.windowModel
            fallbackFocus: sheets.screen
            RemoveDownloadConfirmSheet {
                sheetData: sheets.largeFileSheetsModel.download
                onCancelled: sheets.largeFileSheetsModel.cancelDownload()
                onConfirmed: sheets.largeFileSheetsModel.confirmDownload()
            }
        }
    }

    DelegateChoice {
        roleValue: "removeDownloadResult"
        delegate: SheetSlot {
            windowModel: sheets.windowModel
            fallbackFocus: sheets.screen
            RemoveDownloadResultSheet {
                sheetData: sheets.largeFileSheetsModel.downloadResult
                onSecondaryChosen: sheets.largeFileSheetsModel.showFreedInFinder()
                onConfirmed: sheets.largeFileSheetsModel.closeDownloadResult()
            }
        }
    }

    DelegateChoice {
        roleValue: "cleanupReceipt"
        delegate: SheetSlot {
            windowModel: sheets.windowModel
            fallbackFocus: sheets.screen
            CleanupReceiptSheet {
                anchors.fill: parent
                receipt: sheets.outcomeModel.receipt
                onClosed: sheets.windowModel.dismissSheet("cleanupReceipt")
            }
        }
    }

    DelegateChoice {
        roleValue: "lookDeeper"
        delegate: SheetSlot {
            windowModel: sheets.windowModel
            fallbackFocus: sheets.screen
            LookDeeperSheet { windowModel: sheets.windowModel; factory: sheets.lookDeeperModel }
        }
    }

    DelegateChoice {
        roleValue: "ramTools"
        delegate: SheetSlot {
            windowModel: sheets.windowModel
            fallbackFocus: sheets.screen
            RAMToolsView {
                anchors.fill: parent
                viewModel: sheets.ramToolsModel
                reduceMotion: sheets.windowModel.reduceMotion
                onClosed: sheets.windowModel.dismissSheet("ramTools")
            }
        }
    }

    // A detection moved to the Trash on the Protection tab.
    DelegateChoice {
        roleValue: "protectionReceipt"
        delegate: SheetSlot {
            windowModel: sheets.windowModel
            fallbackFocus: sheets.screen
            CleanupReceiptSheet {
                anchors.fill: parent
                receipt: sheets.protectionModel.receipt
                onClosed: sheets.windowModel.dismissSheet("protectionReceipt")
            }
        }
    }

    DelegateChoice {
        roleValue: "selfUninstall"
        delegate: SheetSlot {
            windowModel: sheets.windowModel
            fallbackFocus: sheets.screen
            SelfUninstallSheet {
                viewModel: sheets.selfUninstallModel
                reduceMotion: sheets.windowModel.reduceMotion
            }
        }
    }

    DelegateChoice {
        delegate: SheetSlot {
            windowModel: sheets.windowModel
            fallbackFocus: sheets.screen
            blank: true
        }
    }
}
