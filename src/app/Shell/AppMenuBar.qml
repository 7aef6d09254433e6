pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Glimbrook

// The main menu: the app's own commands with their shortcuts. Whether an item
// can be chosen comes from the shell's state.
MenuBar {
    id: bar
    objectName: "menuBar"

    // The shell whose commands the menu offers.
    required property ShellViewModel shell
    // The window whose focused text field the Edit commands act on.
    property var focusTarget

    readonly property var editable: focusTarget && focusTarget.activeFocusItem
                                    && typeof focusTarget.activeFocusItem.copy === "function"
                                    ? focusTarget.activeFocusItem : null

    // F10 takes the keyboard to the bar, as on every desktop: it opens the
    // first menu on its first item; the arrows go on from there. Alt and the
    // letter after a title's "&" open that menu: each title's own item takes
    // that key (a second shortcut of the same key would make both ambiguous,
    // and Qt hands an ambiguous key to each in turn, so every other press of
    // it did nothing).
    property Shortcut keyboardAccess: Shortcut {
        sequence: "F10"
        context: Qt.WindowShortcut
        onActivated: bar.openMenuFromKeyboard(0)
    }
    // Left and Right go on to the menu beside the open one, as the bar does,
    // but past a menu with nothing that can be chosen (the Edit menu away
    // from a text field), where the keyboard would find nothing to be on.
    property int steppingBy: 0
    property Instantiator sidewaysSteps: Instantiator {
        model: bar.count
        delegate: Connections {
            required property int index
            target: bar.menuAt(index) as ThemedMenu
            function onSteppedSideways(by: int) {
                bar.steppingBy = by
            }
            function onLettered(letter: string) {
                bar.openMenuOfLetter(letter)
            }
            function onOpened() {
                const by = bar.steppingBy
                bar.steppingBy = 0
                const menu = bar.menuAt(index) as ThemedMenu
                if (by !== 0 && menu && !menu.offersChoice()) {
                    bar.passingTo = (index + by + bar.count) % bar.count
                    bar.passingBy = by
                    bar.passingOver.start()
                }
            }
        }
    }
    // The menu a passed-over one hands on to, opened once the bar is done
    // opening that one.
    property int passingTo: -1
    property int passingBy: 0
    property Timer passingOver: Timer {
        interval: 0
        onTriggered: bar.openMenuFromKeyboard(bar.passingTo, bar.passingBy)
    }
    // Opens the menu at `index` (`by` on from the one that was open, when it
    // is passed over), as a click on its title does.
    function openMenuFromKeyboard(index, by = 0) {
        const item = bar.itemAt(index) as MenuBarItem
        if (item && !bar.menuAt(index).visible) {
            bar.steppingBy = by
            item.triggered()
        }
    }

    // Opens the menu whose title's mnemonic is `letter`, if one is, from an
    // open menu too: the bar's shortcuts do not reach past an open menu, so
    // the menu hands the letter on, and the bar goes over to that menu as it
    // does for the arrows, closing the open one first.
    function openMenuOfLetter(letter) {
        for (let i = 0; i < bar.count; ++i) {
            const title = bar.menuAt(i).title
            const mark = title.search(/&[^&]/)
            if (mark >= 0 && title.charAt(mark + 1).toLowerCase() === letter.toLowerCase())
                bar.openMenuFromKeyboard(i)
        }
    }

    // A title is heard without the "&" of its mnemonic.
    delegate: MenuBarItem {
        Accessible.name: {
            const themed = menu as ThemedMenu
            return themed ? themed.spokenTitle : text
        }
    }

    background: Rectangle {
        color: Theme.colors.surfaceRaised
        Rectangle {
            anchors.bottom: parent.bottom
            width: parent.width
            height: 1
            color: Theme.colors.borderSubtle
        }
    }

    ThemedMenu {
        objectName: "appMenu"
        title: qsTr("&Glimbrook")
        Action {
            objectName: "settingsItem"
            text: qsTr("Settings…")
            shortcut: "Ctrl+,"
            enabled: bar.shell.settingsEnabled
            onTriggered: bar.shell.openSettings()
        }
        MenuSeparator {}
        Action {
            objectName: "uninstallItem"
            text: qsTr("Uninstall Glimbrook…")
            enabled: bar.shell.uninstallEnabled
            onTriggered: bar.shell.uninstallApp()
        }
        MenuSeparator {}
        Action {
            objectName: "quitItem"
            text: qsTr("Quit Glimbrook")
            shortcut: "Ctrl+Q"
            onTriggered: bar.shell.quit()
        }
    }

    ThemedMenu {
        objectName: "fileMenu"
        title: qsTr("&File")
        Action {
            objectName: "scanEverythingItem"
            text: qsTr("Scan Everything")
            shortcut: "Ctrl+Shift+R"
            enabled: bar.shell.scanEverythingEnabled
            onTriggered: bar.shell.scanEverything()
        }
    }

    ThemedMenu {
        objectName: "editMenu"
        title: qsTr("&Edit")
        // The desktop's first key for each edit command, written out.
        Action {
            objectName: "cutItem"
            text: qsTr("Cut")
            shortcut: "Ctrl+X"
            enabled: bar.editable !== null
            onTriggered: bar.editable.cut()
        }
        Action {
            objectName: "copyItem"
            text: qsTr("Copy")
            shortcut: "Ctrl+C"
            enabled: bar.editable !== null
            onTriggered: bar.editable.copy()
        }
        Action {
            objectName: "pasteItem"
            text: qsTr("Paste")
            shortcut: "Ctrl+V"
            enabled: bar.editable !== null
            onTriggered: bar.editable.paste()
        }
        Action {
            objectName: "selectAllItem"
            text: qsTr("Select All")
            shortcut: "Ctrl+A"
            enabled: bar.editable !== null
            onTriggered: bar.editable.selectAll()
        }
        MenuSeparator {}
        Action {
            objectName: "findItem"
            text: qsTr("Find")
            shortcut: "Ctrl+F"
            enabled: bar.shell.findEnabled
            onTriggered: bar.shell.find()
        }
    }

    ThemedMenu {
        id: viewMenu
        objectName: "viewMenu"
        title: qsTr("&View")

        Instantiator {
            model: bar.shell.tabItems
            delegate: ThemedMenuItem {
                id: tabItem
                required property var modelData
                objectName: "tabItem" + modelData.position
                action: Action {
                    text: qsTr(tabItem.modelData.tab)
                    shortcut: "Ctrl+" + tabItem.modelData.position
                    enabled: tabItem.modelData.enabled
                    onTriggered: bar.shell.showTab(tabItem.modelData.tab)
                }
            }
            onObjectAdded: (index, object) => viewMenu.insertItem(index, object)
            onObjectRemoved: (index, object) => viewMenu.removeItem(object)
        }
    }
}
