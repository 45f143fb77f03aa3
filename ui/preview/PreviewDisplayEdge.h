#pragma once

// The longer edge the preview's large picture is made at: the screen's shorter side in device pixels,
// within 1280..3840 (a 1440 × 900 screen at ratio 2 gives 1800).
int previewDisplayEdge(double screenWidth, double screenHeight, double pixelRatio);
