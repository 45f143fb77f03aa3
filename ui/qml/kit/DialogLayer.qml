import QtQuick
import Vistrela

// Opens the dialogs and sheets that Navigator.dialogs asks for, each a view of this module, and reports
// how each ended: its answer, or none when it closed any other way.
Item {
    id: layer

    // Navigator.dialogs, which this layer follows.
    property DialogHost dialogs
    // The dialogs open now, by id.
    property var open: ({})

    Connections {
        target: layer.dialogs

        function onDialogRequested(dialogId, dialog, properties) {
            const component = Qt.createComponent(Qt.resolvedUrl(dialog));
            if (component.status !== Component.Ready) {
                console.warn("The dialog " + dialog + " could not be shown: " + component.errorString());
                layer.dialogs.dismiss(dialogId);
                return;
            }
            const popup = component.createObject(layer, properties);
            if (!popup) {
                layer.dialogs.dismiss(dialogId);
                return;
            }
            layer.dialogs.showsDialogIn(dialogId, popup);
            layer.open[dialogId] = popup;
            layer.dialogs.showsDialogIn(dialogId, popup);
            popup.answered.connect(value => layer.dialogs.answer(dialogId, value));
            popup.closed.connect(() => {
                // A popup still open when the window goes closes while this layer and the popup
                // itself are being destroyed; the dialog host has answered it none by then.
                if (!layer)
                    return;
                delete layer.open[dialogId];
                layer.dialogs.dismiss(dialogId);
                popup.destroy();
            });
            popup.open();
        }

        function onCloseRequested(dialogId) {
            const popup = layer.open[dialogId];
            if (popup)
                popup.close();
        }
    }
}
