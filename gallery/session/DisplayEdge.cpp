/*
 * Maps a requested edge to the first ladder entry that is large enough; a request above them all
 * gets the last.
 */
#include "gallery/session/DisplayEdge.h"

#include <algorithm>

int snapDisplayEdge(int requestedEdge) {
    for (const int edge : displayEdgeLadder)
        if (edge >= requestedEdge)
            return edge;
    return displayEdgeLadder.back();
}

bool isLadderEdge(int edge) {
    return std::find(displayEdgeLadder.begin(), displayEdgeLadder.end(), edge) != displayEdgeLadder.end();
}
