import QtQuick
import Vistrela

// A wrapping row of colour swatches, 4 apart; `picked` tells which one was pressed.
Flow {
    id: row

    property list<color> colors
    // The swatches' names, one for each colour; none for shades.
    property list<string> labels
    // The swatch shown ticked, -1 for none.
    property int selectedIndex: -1
    // Names the swatches "<prefix><index>" when not empty.
    property string namePrefix

    signal picked(int index, color picked)

    spacing: 4

    Repeater {
        model: row.colors

        delegate: ColorSwatch {
            required property color modelData

            swatchColor: modelData
        }
        // Wired here: qmllint 6.4 cannot follow the row's id into a delegate.
        onItemAdded: (index, item) => {
            const swatch = item as ColorSwatch;
            swatch.objectName = Qt.binding(() => row.namePrefix.length > 0 ? row.namePrefix + index : "");
            swatch.selected = Qt.binding(() => index === row.selectedIndex);
            swatch.label = Qt.binding(() => index < row.labels.length ? row.labels[index] : "");
            swatch.clicked.connect(() => row.picked(index, swatch.swatchColor));
        }
    }
}
