/*
 * Fits requested edges to the ladder, relying on its ascending order: 1281 gives 1920, 5000 gives
 * 3840.
 */
#include "gallery/rendition/DisplayEdge.h"

#include <algorithm>

int snapDisplayEdge(int requestedEdge) {
    for (const int edge : sessionDisplayEdges)
        if (edge >= requestedEdge)
            return edge;
    return sessionDisplayEdges.back();
}

bool isLadderEdge(int edge) {
    return std::find(sessionDisplayEdges.begin(), sessionDisplayEdges.end(), edge) !=
           sessionDisplayEdges.end();
}
