import QtQuick
import QtQuick.Controls
import Vistrela

// The window's one page stack: the first page with the pages that Navigator.pages pushes over it, each
// sliding in horizontally in 300 ms (from the end side of the reading direction).
StackView {
    id: stack

    // Navigator.pages, which this stack follows.
    property PageNavigator pages
    readonly property real slideSign: mirrored ? -1 : 1

    Connections {
        target: stack.pages

        function onPushRequested(pageId, page, properties) {
            const item = stack.push(Qt.resolvedUrl(page), properties);
            if (!item)
                console.warn("The page " + page + " could not be shown");
        }

        function onPopRequested(depth) {
            if (stack.depth > depth)
                stack.pop(stack.get(Math.max(0, depth - 1)));
        }
    }

    pushEnter: Transition {
        XAnimator {
            from: stack.slideSign * stack.width
            to: 0
            duration: 300
            easing.type: Easing.OutCubic
        }
    }
    pushExit: Transition {
        XAnimator {
            from: 0
            to: -stack.slideSign * stack.width
            duration: 300
            easing.type: Easing.OutCubic
        }
    }
    popEnter: Transition {
        XAnimator {
            from: -stack.slideSign * stack.width
            to: 0
            duration: 300
            easing.type: Easing.OutCubic
        }
    }
    popExit: Transition {
        XAnimator {
            from: 0
            to: stack.slideSign * stack.width
            duration: 300
            easing.type: Easing.OutCubic
        }
    }
    replaceEnter: pushEnter
    replaceExit: pushExit
}
