import QtQuick
import Glimbrook

// A rounded card around a column of fact rows.
Rectangle {
    id: card
    default property alias content: column.data
    implicitHeight: column.implicitHeight + 24
    radius: 8
    color: Theme.colors.fillSecondary

    Column {
        id: column
        x: 12
        y: 12
        width: card.width - 24
        spacing: 12
    }
}
