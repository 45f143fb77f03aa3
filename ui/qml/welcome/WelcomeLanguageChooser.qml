import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Vistrela

// The welcome page's language chooser: every language with its code and its own name. Without a
// stored language it shows the one in effect.
ComboBox {
    id: chooser

    property WelcomePageController controller: StartScreenState.welcome
    // The width the chooser may take.
    property real available: 300
    readonly property real entryWidth: Math.max(0, available - 92)
    readonly property string shownTag: controller.selectedLanguage.length > 0 ? controller.selectedLanguage
                                                                            : controller.languageInEffect

    objectName: "languageChooser"
    model: controller.languages
    textRole: "name"
    valueRole: "tag"
    // Found in the list itself: the list is replaced when the texts of every language have loaded.
    currentIndex: {
        const languages = controller.languages;
        for (let i = 0; i < languages.length; ++i) {
            if (languages[i].tag === shownTag)
                return i;
        }
        return -1;
    }
    flat: true
    implicitWidth: Math.min(available, implicitContentWidth + leftPadding + rightPadding + 24)
    Accessible.name: SettingsTexts.language
    ToolTip.text: SettingsTexts.language
    ToolTip.visible: hovered && !popup.visible
    ToolTip.delay: 500
    onActivated: index => {
        const tag = valueAt(index);
        if (tag)
            controller.chooseLanguage(tag);
    }

    contentItem: RowLayout {
        spacing: AppTheme.spacing.small

        LocaleCodeBadge {
            readonly property var entry: chooser.currentIndex >= 0 ? chooser.controller.languages[chooser.currentIndex] : null
            code: entry ? entry.code : ""
            codeSize: entry ? entry.codeSize : 12.8
        }

        Label {
            Layout.maximumWidth: chooser.entryWidth
            text: chooser.displayText
            textFormat: Text.PlainText
            horizontalAlignment: Text.AlignLeft
            elide: Text.ElideRight
            maximumLineCount: 2
            wrapMode: Text.Wrap
            font.pixelSize: AppTheme.typeScale.titleLarge
            color: AppTheme.scheme.onSurface
        }
    }

    // A delegate reaches the view by its id, which qmllint 6.4 cannot follow into the delegate.
    // qmllint disable unqualified
    delegate: ItemDelegate {
        id: row

        required property var modelData
        required property int index

        width: ListView.view ? ListView.view.width : implicitWidth
        // The list lives in the window's overlay, outside the root view's mirroring.
        LayoutMirroring.enabled: chooser.mirrored
        LayoutMirroring.childrenInherit: true
        highlighted: chooser.highlightedIndex === index
        Accessible.name: modelData.name

        contentItem: RowLayout {
            spacing: AppTheme.spacing.small

            LocaleCodeBadge {
                code: row.modelData.code
                codeSize: row.modelData.codeSize
            }

            Label {
                Layout.fillWidth: true
                Layout.maximumWidth: chooser.entryWidth
                text: row.modelData.name
                textFormat: Text.PlainText
                // Every row starts at the same side, whatever the direction of its language's script.
                horizontalAlignment: Text.AlignLeft
                elide: Text.ElideRight
                maximumLineCount: 2
                wrapMode: Text.Wrap
                font.pixelSize: AppTheme.typeScale.titleLarge
                color: AppTheme.scheme.onSurface
            }
        }
    }
    // qmllint enable unqualified

    popup.width: Math.max(chooser.width, Math.min(chooser.available, 320))
    // Opens from the chooser's start edge towards the window's inside, and stays inside the window.
    popup.x: chooser.mirrored ? chooser.width - popup.width : 0
    popup.leftMargin: AppTheme.spacing.small
    popup.rightMargin: AppTheme.spacing.small
    popup.background: Rectangle {
        radius: 4
        color: AppTheme.scheme.surfaceContainerHigh
    }
}
