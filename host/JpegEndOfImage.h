#pragma once

#include <QByteArrayView>

// Whether a JPEG stream runs from its start marker through its entropy-coded data to the end-of-image
// marker. Qt's reader fills a cut-off file with grey and reports success, so a truncated copy would
// otherwise be served as a rendition. Data after the end marker (appended videos, padding) is ignored.
bool jpegReachesEndOfImage(QByteArrayView data);
