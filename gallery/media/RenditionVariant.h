#pragma once

// What a rendition is for: a thumbnail (256 px, JPEG quality 75) or a picture for the display (an edge
// of the ladder 1280, 1920, 2560, 3840, quality 85).
enum class RenditionVariant { Thumbnail, Display };
