/*
 * Picks the outcome of a tap by testing pairing first, so an unpaired device leads to pairing even
 * when nothing is selected.
 */
#include "ui/show/ShowTapAction.h"

ShowTapAction showTapActionFor(const ShowTarget* target, bool selectionEmpty) {
    if (target && !target->paired())
        return ShowTapAction::Pair;
    if (selectionEmpty)
        return ShowTapAction::AskForPhotos;
    return target ? ShowTapAction::StartOutgoing : ShowTapAction::StartLocal;
}
