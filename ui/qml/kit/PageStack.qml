import QtQuick
import QtQuick.Controls
import Vistrela

// The window's one page stack: the first page with the pages that Navigator.pages pushes over it, each
// sliding in horizontally in 300 ms (from the end side of the reading direction). A page that says it
// overlays the page below (overlaysPageBelow) leaves that page drawn under it, comes in by itself and
// fades out in 200 ms, or goes by itself when its collapse() says how long it takes.
StackView {
    id: stack

    // Navigator.pages, which this stack follows.
    property PageNavigator pages
    readonly property real slideSign: mirrored ? -1 : 1
    // The page coming or going is one that overlays the page below.
    property bool overlayMoving: false
    // How long the overlaying page being taken away takes to go by itself; 0 while it fades.
    property int overlayCollapse: 0

    function overlays(item) {
        return item !== null && item.overlaysPageBelow === true;
    }

    // The time the overlaying page `item` takes to go by itself as it is taken away, which it starts.
    function collapse(item) {
        return typeof item.collapse === "function" ? item.collapse() : 0;
    }

    Connections {
        target: stack.pages

        function onPushRequested(pageId, page, properties) {
            // Made here rather than by the stack, which in this Qt version sets a page's properties only
            // after its required ones were found missing. The stack's child, it goes with the stack.
            const component = Qt.createComponent(Qt.resolvedUrl(page));
            const item = component.status === Component.Ready ? component.createObject(stack, properties)
                                                              : null;
            if (!item) {
                console.warn("The page " + page + " could not be shown: " + component.errorString());
                return;
            }
            stack.pages.showsPageIn(pageId, item);
            // Once the stack has let go of it, after its pop transition; its controller goes with it. The
            // item's own method, since the stack also lets go of its pages while it is being destroyed.
            item.StackView.removed.connect(item.destroy);
            const below = stack.currentItem;
            stack.overlayMoving = stack.overlays(item);
            stack.push(item);
            if (stack.overlayMoving && below)
                below.StackView.visible = true;
            // The keys go to the page on top, whichever way it was opened.
            item.forceActiveFocus();
        }

        function onPopRequested(depth) {
            if (stack.depth <= depth)
                return;
            const below = stack.get(Math.max(0, depth - 1));
            const top = stack.currentItem;
            stack.overlayMoving = depth === stack.depth - 1 && stack.overlays(top);
            stack.overlayCollapse = stack.overlayMoving ? stack.collapse(top) : 0;
            stack.pop(below);
            // The page below is shown as any current page again.
            below.StackView.visible = undefined;
        }
    }

    pushEnter: Transition {
        XAnimator {
            from: stack.overlayMoving ? 0 : stack.slideSign * stack.width
            to: 0
            duration: stack.overlayMoving ? 0 : 300
            easing.type: Easing.OutCubic
        }
    }
    pushExit: Transition {
        XAnimator {
            from: 0
            to: stack.overlayMoving ? 0 : -stack.slideSign * stack.width
            duration: stack.overlayMoving ? 0 : 300
            easing.type: Easing.OutCubic
        }
    }
    popEnter: Transition {
        XAnimator {
            from: stack.overlayMoving ? 0 : -stack.slideSign * stack.width
            to: 0
            duration: stack.overlayMoving ? 0 : 300
            easing.type: Easing.OutCubic
        }
    }
    popExit: Transition {
        XAnimator {
            from: 0
            to: stack.overlayMoving ? 0 : stack.slideSign * stack.width
            duration: stack.overlayMoving ? 0 : 300
            easing.type: Easing.OutCubic
        }
        OpacityAnimator {
            from: 1
            to: stack.overlayMoving && stack.overlayCollapse === 0 ? 0 : 1
            duration: stack.overlayCollapse > 0 ? stack.overlayCollapse : stack.overlayMoving ? 200 : 0
        }
    }
    replaceEnter: pushEnter
    replaceExit: pushExit
}
