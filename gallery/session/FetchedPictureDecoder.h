#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QImage>
#include <QSize>
#include <optional>

// Turns the JPEG a display fetched from its source into a picture, reading the size from the header
// first: the bytes come from a peer, and a few kilobytes can claim a picture that would take gigabytes
// to decode. The source's renditions are at most 3840 px on their longer side; the bounds leave room
// above that and stay far below what would strain the display's memory.
class FetchedPictureDecoder {
public:
    static constexpr int maxSide = 8192;
    static constexpr qint64 maxPixels = 40'000'000;

    // The longest side taken for a picture asked for at `askedEdge`: a sixteenth more, for a source whose
    // scaling rounds otherwise than ours; no honest source answers more.
    static int longestSideFor(int askedEdge);
    // Whether the header of these bytes, read without a decoder, is a JPEG's whose frame fits the bounds
    // and `longestSide`, with coefficient buffers within what such a picture needs (see
    // imageReadersMayLook). Checked before anything decodes a peer's bytes.
    static bool mayDecode(QByteArrayView jpeg, int longestSide);

    // The picture, or none for bytes that are not a JPEG, whose header claims a side or an area beyond
    // the bounds, or that do not decode.
    static std::optional<QImage> decode(const QByteArray& jpeg);
    // The same, scaled while it is decoded so that it fits into `within` (keeping its proportions, never
    // enlarged); a size without width and height decodes the picture whole.
    static std::optional<QImage> decode(const QByteArray& jpeg, QSize within);
    // The same for a picture asked for at an edge: a longer side above `longestSide` is refused too
    // (see longestSideFor), and so are coefficient buffers beyond what such a picture needs.
    static std::optional<QImage> decode(const QByteArray& jpeg, QSize within, int longestSide);
};
