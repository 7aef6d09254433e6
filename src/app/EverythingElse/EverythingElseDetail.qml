pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Glimbrook

// What a clicked tile is, its size, why the app leaves it alone and what the
// user can do: reveal it, follow the owning app's hint, open the Trash, or see
// the folders a roll-up holds. Nothing here removes anything.
Column {
    id: panel
    required property EverythingElseViewModel viewModel
    objectName: "everythingElseDetail"
    property everythingElseDetailValue detail
    property bool showsWhy: false
    // The bucket's line as shown below the note, in plain words.
    readonly property string bucketLine: (detail.bucketName || "") + " · " + (detail.bucketExplanation || "")
    // The size, the note and the bucket's line: the pop-up says them as its
    // description, so a reader hears them once, there, as the panel opens.
    readonly property string spokenLines: (detail.size || "") + ((detail.note || "") !== "" ? "\n" + detail.note : "")
        + "\n" + bucketLine
    width: 380 - 32
    spacing: 12
    // Every opening starts with the explanation folded, also when it shows
    // the same tile again.
    onDetailChanged: showsWhy = false
    onVisibleChanged: if (visible) showsWhy = false

    // Gives the keyboard to the first control shown here; false when there
    // is none.
    function takeFocus(): bool {
        const next = panel.nextItemInFocusChain(true)
        if (next === panel || !panel.holds(next))
            return false
        next.forceActiveFocus(Qt.TabFocusReason)
        return true
    }
    // Before an opening: the control that held the keyboard last time may be
    // hidden now, and must not be handed the focus again unseen.
    function forgetFocus(item: Item) {
        for (let i = 0; i < item.children.length; ++i) {
            item.children[i].focus = false
            panel.forgetFocus(item.children[i])
        }
    }
    function holds(item: Item): bool {
        for (let inner = item; inner; inner = inner.parent) {
            if (inner === panel)
                return true
        }
        return false
    }

    Row {
        width: parent.width
        spacing: 8
        Rectangle {
            width: 10; height: 10; radius: 4
            anchors.verticalCenter: parent.verticalCenter
            color: Theme.chart[panel.detail.bucketColor || "managedInApps"]
            Accessible.ignored: true
        }
        Text {
            textFormat: Text.PlainText
            objectName: "detailTitle"
            width: parent.width - 10 - 16 - size.width
            text: panel.detail.title || ""
            maximumLineCount: 2
            wrapMode: Text.WordWrap
            elide: Text.ElideRight
            font: Theme.fonts.sectionTitle
            color: Theme.colors.textPrimary
        }
        Text {
            id: size
            textFormat: Text.PlainText
            // Said with the pop-up, in its description, as are the note
            // and the bucket's line.
            Accessible.ignored: true
            text: panel.detail.size || ""
            font: Theme.numbersFont("headline")
            color: Theme.colors.textSecondary
        }
    }
    AppBadge {
        visible: (panel.detail.badge || "") !== ""
        text: panel.detail.badge || ""
        tone: "neutral"
        ToolTip.visible: badgeHover.hovered
        ToolTip.text: panel.detail.badgeTooltip || ""
        HoverHandler { id: badgeHover }
    }
    Text {
        textFormat: Text.PlainText
        objectName: "detailNote"
        width: parent.width
        Accessible.ignored: true
        wrapMode: Text.WordWrap
        text: panel.detail.note || ""
        font: Theme.fonts.callout
        color: Theme.colors.textSecondary
    }
    Text {
        width: parent.width
        wrapMode: Text.WordWrap
        textFormat: Text.StyledText
        text: "<b>" + (panel.detail.bucketName || "") + "</b> · <font color=\"" + Theme.colors.textSecondary + "\">"
            + (panel.detail.bucketExplanation || "") + "</font>"
        Accessible.ignored: true
        font: Theme.fonts.callout
        color: Theme.colors.textPrimary
    }

    // A folder: why it is not cleaned, and Show in Finder.
    AbstractButton {
        id: why
        objectName: "detailWhy"
        visible: panel.detail.actions === "folder"
        focusPolicy: Qt.StrongFocus
        text: qsTr("Why isn't this cleanable?")
        Accessible.role: Accessible.Button
        Accessible.name: text
        onClicked: panel.showsWhy = !panel.showsWhy
        contentItem: Row {
            spacing: 4
            SymbolIcon {
                symbol: "chevron.right"
                size: 11
                rotation: panel.showsWhy ? 90 : 0
                anchors.verticalCenter: parent.verticalCenter
                Accessible.ignored: true
            }
            Text { textFormat: Text.PlainText; text: why.text; font: Theme.fonts.callout; color: Theme.colors.textSecondary }
        }
        background: FocusRing { shown: why.visualFocus }
    }
    Text {
        textFormat: Text.PlainText
        objectName: "detailWhyText"
        visible: panel.detail.actions === "folder" && panel.showsWhy
        width: parent.width
        wrapMode: Text.WordWrap
        text: panel.detail.why || ""
        font: Theme.fonts.callout
        color: Theme.colors.textSecondary
    }
    Item {
        visible: panel.detail.actions === "folder" || panel.detail.actions === "openTrash"
        width: parent.width
        height: 24
        Row {
            anchors.right: parent.right
            spacing: 8
            VorloButton {
                objectName: "detailShowInFinder"
                visible: panel.detail.actions === "folder"
                text: qsTr("Show in Finder")
                role: "secondary"
                size: "small"
                onClicked: panel.viewModel.reveal(panel.detail.folderPath)
            }
            VorloButton {
                objectName: "detailHintAction"
                visible: panel.detail.actions === "folder" && (panel.detail.hintTitle || "") !== ""
                text: panel.detail.hintTitle || ""
                role: "primary"
                size: "small"
                onClicked: panel.viewModel.performHint(panel.detail.id)
            }
            VorloButton {
                objectName: "detailOpenTrash"
                visible: panel.detail.actions === "openTrash"
                text: qsTr("Open Trash")
                role: "secondary"
                size: "small"
                onClicked: panel.viewModel.openTrash()
            }
        }
    }

    // A roll-up: its biggest folders.
    Column {
        visible: panel.detail.actions === "smallerList" && (panel.detail.smallerRows || []).length > 0
        width: parent.width
        Repeater {
            model: panel.detail.smallerRows || []
            delegate: Item {
                id: item
                required property var modelData
                width: panel.width
                height: 28
                ToolTip.visible: rowHover.hovered
                ToolTip.text: modelData.tooltip
                HoverHandler { id: rowHover }
                Text {
                    textFormat: Text.PlainText
                    anchors.left: parent.left
                    anchors.right: folderSize.left
                    anchors.rightMargin: 12
                    anchors.verticalCenter: parent.verticalCenter
                    text: item.modelData.name
                    elide: Text.ElideMiddle
                    font: Theme.fonts.rowTitle
                    color: Theme.colors.textPrimary
                }
                Text {
                    id: folderSize
                    textFormat: Text.PlainText
                    anchors.right: reveal.left
                    anchors.rightMargin: 8
                    anchors.verticalCenter: parent.verticalCenter
                    text: item.modelData.size
                    font: Theme.numbersFont("metadata")
                    color: Theme.colors.textSecondary
                }
                VorloButton {
                    id: reveal
                    anchors.right: parent.right
                    anchors.verticalCenter: parent.verticalCenter
                    symbol: "folder"
                    text: ""
                    Accessible.name: qsTr("Show in Finder")
                    role: "quiet"
                    size: "small"
                    widthMode: "square"
                    ToolTip.visible: hovered
                    ToolTip.text: qsTr("Show in Finder")
                    onClicked: panel.viewModel.reveal(item.modelData.path)
                }
            }
        }
        Text {
            textFormat: Text.PlainText
            visible: (panel.detail.moreLine || "") !== ""
            topPadding: 4
            width: panel.width
            text: panel.detail.moreLine || ""
            font: Theme.fonts.metadata
            color: Theme.colors.textTertiary
        }
    }
}
