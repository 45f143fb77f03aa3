#pragma once

#include "host/GalleryRenditionPlan.h"

#include <QByteArray>
#include <QImageIOHandler>
#include <QSize>
#include <QTransform>
#include <optional>

class JpegScanlineDecoder;
class ScratchBuffer;

// The memory one worker thread keeps from one rendition to the next (see ScratchBuffer).
struct JpegPipelineBuffers {
    // Decoded bands: two of an upright photo, one for each decoder of a turned or flipped one.
    ScratchBuffer* decoded;
    // The scaled frame of a turned or flipped photo.
    ScratchBuffer* scaled;
    // Output bands on their way to the encoder.
    ScratchBuffer* output;
};

// Decoded pixels to stored-orientation output pixels: the EXIF mirror and flip, and the scale.
QTransform mirroredAndScaled(QImageIOHandler::Transformations transformation, QSize decoded, QSize output);

// A JPEG rendition made in three stages that run at once: libjpeg decodes rows on one thread, Qt's smooth
// scale draws bands of the output from the rows already decoded on a second, and libjpeg encodes each
// finished band on the calling thread. An upright photo never has a whole frame in memory, so a first
// rendition pays for no fresh frame-sized buffers either. A turned or flipped photo keeps its scaled frame
// whole, since its first output rows need its last source rows; a few decoders of the same file make it
// at once, each through a range of the source rows of its own, and its quarter turn is done band by
// band, each turned band going to the encoder while the next is turned. The pixels and the file are
// those of the whole-frame path through Qt's reader and writer. None, with nothing decoded, when
// libjpeg's scaled decode does not give the plan's size exactly: the caller then takes that path.
std::optional<QByteArray> pipelinedJpegRendition(JpegScanlineDecoder& decoder,
                                                 const GalleryRenditionPlan& plan, qint64 quality,
                                                 const JpegPipelineBuffers& buffers);
