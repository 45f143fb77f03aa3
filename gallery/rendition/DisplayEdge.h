#pragma once

#include <array>

// The longer picture side a display asks for: one of the ladder's edges.
inline constexpr std::array<int, 4> sessionDisplayEdges{1280, 1920, 2560, 3840};
// Every thumbnail has this edge.
inline constexpr int thumbnailEdge = 256;

// The first ladder edge not below the request; 3840 above the ladder, 1280 for 0 and below.
int snapDisplayEdge(int requestedEdge);
bool isLadderEdge(int edge);
