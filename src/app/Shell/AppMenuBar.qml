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
    // first menu on its first item; the arrows go on from there. Alt and a
    // title's underlined letter open that menu.
    property Shortcut keyboardAccess: Shortcut {
        sequence: "F10"
        context: Qt.WindowShortcut
        onActivated: bar.openMenuFromKeyboard(0)
    }
    // Alt and the letter after a title's "&" open that menu.
    property Instantiator mnemonics: Instantiator {
        model: bar.count
        delegate: Shortcut {
            required property int index
            readonly property string title: bar.menuAt(index) ? bar.menuAt(index).title : ""
            sequence: title.indexOf("&") >= 0 ? "Alt+" + title.charAt(title.indexOf("&") + 1) : ""
            enabled: sequence !== ""
            context: Qt.WindowShortcut
            onActivated: bar.openMenuFromKeyboard(index)
        }
    }
    function openMenuFromKeyboard(index) {
        const item = bar.itemAt(index) as MenuBarItem
        if (item && !bar.menuAt(index).visible)
            item.triggered()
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
