#include "host/JpegRenditionPipeline.h"

#include "host/BandWorkers.h"
#include "host/GalleryRenditionError.h"
#include "host/JpegScanlineDecoder.h"
#include "host/JpegScanlineEncoder.h"
#include "host/ScratchBuffer.h"

#include <QColorSpace>
#include <QImage>
#include <QPainter>
#include <QThread>
#include <algorithm>
#include <atomic>
#include <cmath>
#include <condition_variable>
#include <cstring>
#include <exception>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace {

// Output rows a stage hands on at a time: small enough for a band to stay in the caches between the
// stages, large enough that their hand-overs cost nothing measurable.
constexpr int bandRows = 64;
// Source rows kept around a band beyond those its bilinear samples reach.
constexpr int sourceMargin = 4;
// Decoders that make the scaled frame of a turned or flipped photo together, at most. Each more one
// passes over more rows that it does not keep: a fourth made a 12-megapixel rendition only a few percent
// sooner for a sixth more CPU time.
constexpr int frameDecoders = 3;

// Renditions under way in this process: the host makes several at once.
std::atomic<int> renditionsUnderWay = 0;

// Counts a rendition as under way for its lifetime.
struct UnderWay {
    UnderWay() { ++renditionsUnderWay; }
    ~UnderWay() { --renditionsUnderWay; }
    UnderWay(const UnderWay&) = delete;
    UnderWay& operator=(const UnderWay&) = delete;
};

// Decoders for a frame now. The rows a further decoder passes over cost CPU time, which renditions under
// way beside this one would rather have: with others under way, the machine's cores are shared among
// them all, one of each share left to the encoder.
int frameDecodersNow() {
    const int underWay = renditionsUnderWay.load();
    if (underWay <= 1)
        return frameDecoders;
    return std::clamp(QThread::idealThreadCount() / underWay - 1, 1, frameDecoders);
}

// How far each stage has come; a failed stage stops the others.
class StageProgress {
public:
    // Waits until `ready` (called under the lock) holds; false when a stage has failed meanwhile.
    template <class Ready> bool waitFor(Ready ready) {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [&] { return error_ || ready(); });
        return !error_;
    }
    template <class Change> void advance(Change change) {
        {
            const std::lock_guard lock(mutex_);
            change();
        }
        changed_.notify_all();
    }
    void fail(std::exception_ptr error) {
        {
            const std::lock_guard lock(mutex_);
            if (!error_)
                error_ = std::move(error);
        }
        changed_.notify_all();
    }
    bool failed() {
        const std::lock_guard lock(mutex_);
        return error_ != nullptr;
    }
    void rethrowAnyFailure() {
        const std::lock_guard lock(mutex_);
        if (error_)
            std::rethrow_exception(error_);
    }

    // Guarded by the lock: read and written only in the functions given to waitFor and advance.
    int decodedBands = 0;
    int drawnBands = 0;
    int encodedBands = 0;

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    std::exception_ptr error_;
};

// Runs `stage` on a thread of its own; a failure stops the other stages.
std::jthread stageThread(StageProgress& progress, std::function<void()> stage) {
    return std::jthread([&progress, stage = std::move(stage)] {
        try {
            stage();
        } catch (...) {
            progress.fail(std::current_exception());
        }
    });
}

int bandCount(int rows) {
    return (rows + bandRows - 1) / bandRows;
}

// An image whose row `firstRow` starts at `memory`: Qt reads and writes only the rows a clipped drawing
// touches, so a band of memory can stand for those rows of the whole frame, and the drawing keeps the
// frame's own coordinates (and so the very same samples and pixels as a drawing of the whole frame).
QImage frameOver(uchar* memory, int firstRow, QSize frame, qsizetype stride) {
    auto* origin = reinterpret_cast<uchar*>(reinterpret_cast<quintptr>(memory) -
                                            static_cast<quintptr>(firstRow) * static_cast<quintptr>(stride));
    return QImage(origin, frame.width(), frame.height(), stride, QImage::Format_RGB32);
}

void drawBand(QImage& target, const QImage& source, const QTransform& transform, int firstRow, int rows) {
    QPainter painter(&target);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
    // In the target's own pixels: the clip is set before the transform.
    painter.setClipRect(0, firstRow, target.width(), rows);
    painter.setTransform(transform);
    painter.drawImage(0, 0, source);
}

void toSrgb(uchar* memory, QSize size, qsizetype stride, const QColorSpace& colorSpace) {
    if (!colorSpace.isValid() || colorSpace == QColorSpace(QColorSpace::SRgb))
        return;
    QImage band(memory, size.width(), size.height(), stride, QImage::Format_RGB32);
    band.setColorSpace(colorSpace);
    band.convertToColorSpace(QColorSpace(QColorSpace::SRgb));
}

// Source rows [first, last] whose bilinear samples the output rows [firstRow, endRow) reach.
std::pair<int, int> sourceRowsFor(int firstRow, int endRow, int outputHeight, int sourceHeight) {
    const double factor = static_cast<double>(sourceHeight) / outputHeight;
    const int first = static_cast<int>(std::floor((firstRow + 0.5) * factor - 0.5)) - sourceMargin;
    const int last = static_cast<int>(std::floor((endRow - 0.5) * factor - 0.5)) + 1 + sourceMargin;
    return {std::clamp(first, 0, sourceHeight - 1), std::clamp(last, 0, sourceHeight - 1)};
}

// Encodes the bands of `output` as the drawing stage finishes them, on this thread.
QByteArray encodeBands(StageProgress& progress, QSize output, qint64 quality,
                       const std::function<uchar*(int band, int row)>& rowOf) {
    JpegScanlineEncoder encoder(output, quality);
    std::vector<uchar*> rows(bandRows);
    for (int band = 0; band < bandCount(output.height()); ++band) {
        if (!progress.waitFor([&] { return progress.drawnBands > band; }))
            return {};
        const int first = band * bandRows;
        const int count = std::min(bandRows, output.height() - first);
        for (int row = 0; row < count; ++row)
            rows[row] = rowOf(band, first + row);
        encoder.write(rows.data(), count);
        progress.advance([&] { progress.encodedBands = band + 1; });
    }
    return encoder.finish();
}

// The decoding and drawing stages on threads of their own while this thread encodes: the file, or the
// first failure of any stage.
QByteArray runStages(const std::function<void(StageProgress&)>& decode,
                     const std::function<void(StageProgress&)>& draw, QSize output, qint64 quality,
                     const std::function<uchar*(int band, int row)>& rowOf) {
    StageProgress progress;
    QByteArray jpeg;
    {
        const std::jthread decoding = stageThread(progress, [&] { decode(progress); });
        const std::jthread drawing = stageThread(progress, [&] { draw(progress); });
        try {
            jpeg = encodeBands(progress, output, quality, rowOf);
        } catch (...) {
            progress.fail(std::current_exception());
        }
        // The threads end here, before the buffers they use and the progress go.
    }
    progress.rethrowAnyFailure();
    return jpeg;
}

// An upright (or only mirrored) photo: decoded bands, drawn bands and encoded bands, two of each kind in
// flight, none of them a whole frame.
QByteArray streamUpright(JpegScanlineDecoder& decoder, QSize output, const QTransform& transform,
                         qint64 quality, const JpegPipelineBuffers& buffers) {
    const QSize decoded = decoder.size();
    const qsizetype sourceStride = static_cast<qsizetype>(decoded.width()) * 4;
    const qsizetype outputStride = static_cast<qsizetype>(output.width()) * 4;
    const int bands = bandCount(output.height());
    int bandSourceRows = 0;
    for (int band = 0; band < bands; ++band) {
        const auto [first, last] =
            sourceRowsFor(band * bandRows, std::min(output.height(), (band + 1) * bandRows), output.height(),
                          decoded.height());
        bandSourceRows = std::max(bandSourceRows, last - first + 1);
    }
    const qsizetype sourceBand = sourceStride * bandSourceRows;
    uchar* sourceBands = buffers.decoded->reserve(2 * sourceBand + sourceStride);
    uchar* skipped = sourceBands + 2 * sourceBand;
    const qsizetype outputBand = outputStride * bandRows;
    uchar* outputBands = buffers.output->reserve(2 * outputBand);
    const auto sourceRowsOf = [&](int band) {
        return sourceRowsFor(band * bandRows, std::min(output.height(), (band + 1) * bandRows),
                             output.height(), decoded.height());
    };

    return runStages(
        [&](StageProgress& progress) {
            int next = 0;
            std::vector<uchar*> rows;
            for (int band = 0; band < bands; ++band) {
                const auto [first, last] = sourceRowsOf(band);
                // The drawing of the band two before, which used the same memory, is done.
                if (!progress.waitFor([&] { return progress.drawnBands >= band - 1; }))
                    return;
                uchar* memory = sourceBands + (band % 2) * sourceBand;
                if (band > 0) {
                    const auto [previousFirst, previousLast] = sourceRowsOf(band - 1);
                    const uchar* previous = sourceBands + ((band - 1) % 2) * sourceBand;
                    for (int row = std::max(first, previousFirst); row <= std::min(last, previousLast); ++row)
                        std::memcpy(memory + (row - first) * sourceStride,
                                    previous + (row - previousFirst) * sourceStride,
                                    static_cast<size_t>(sourceStride));
                }
                for (; next < first; ++next)
                    decoder.read(&skipped, 1);
                rows.clear();
                for (; next <= last; ++next)
                    rows.push_back(memory + (next - first) * sourceStride);
                if (!rows.empty())
                    decoder.read(rows.data(), static_cast<int>(rows.size()));
                progress.advance([&] { progress.decodedBands = band + 1; });
            }
        },
        [&](StageProgress& progress) {
            for (int band = 0; band < bands; ++band) {
                if (!progress.waitFor(
                        [&] { return progress.decodedBands > band && progress.encodedBands >= band - 1; }))
                    return;
                const auto [first, last] = sourceRowsOf(band);
                const QImage source =
                    frameOver(sourceBands + (band % 2) * sourceBand, first, decoded, sourceStride);
                const int firstRow = band * bandRows;
                const int rows = std::min(bandRows, output.height() - firstRow);
                uchar* memory = outputBands + (band % 2) * outputBand;
                QImage target = frameOver(memory, firstRow, output, outputStride);
                drawBand(target, source, transform, firstRow, rows);
                toSrgb(memory, QSize(output.width(), rows), outputStride, decoder.colorSpace());
                progress.advance([&] { progress.drawnBands = band + 1; });
            }
        },
        output, quality,
        [&](int band, int row) {
            return outputBands + (band % 2) * outputBand + (row - band * bandRows) * outputStride;
        });
}

// Source rows [first, last] whose bilinear samples the output rows [firstRow, endRow) of a drawing that
// may flip reach: a flipped output row samples where the unflipped drawing samples the row as far from
// the other end.
std::pair<int, int> sourceRowsFor(int firstRow, int endRow, int outputHeight, int sourceHeight,
                                  bool flipped) {
    return flipped ? sourceRowsFor(outputHeight - endRow, outputHeight - firstRow, outputHeight, sourceHeight)
                   : sourceRowsFor(firstRow, endRow, outputHeight, sourceHeight);
}

// The first band of each decoder's range, and the number of bands at the end; at most `decoders` ranges,
// none of them empty. Every decoder but the first passes over the rows above its range, at about half
// the cost of decoding them, so each range is half as long as the one before and all end at about the
// same time.
std::vector<int> decoderRanges(int bands, int decoders) {
    for (int count = std::min(decoders, bands); count > 1; --count) {
        const int weights = (1 << count) - 1;
        std::vector<int> starts{0};
        int weight = 0;
        for (int range = 0; range < count; ++range) {
            weight += 1 << (count - 1 - range);
            starts.push_back(static_cast<int>(std::lround(static_cast<double>(bands) * weight / weights)));
            if (starts.back() == starts[starts.size() - 2])
                break;
        }
        if (static_cast<int>(starts.size()) == count + 1)
            return starts;
    }
    return {0, bands};
}

// A turned or flipped photo: its first output rows need its last source rows, so the scaled frame is made
// whole first, its bands decoded and drawn by a few decoders at once, each streaming through a range of
// the source of its own (a progressive file, which libjpeg reads whole as it starts, by one). The turned
// bands then go to the encoder as they are made.
QByteArray throughFrames(JpegScanlineDecoder& decoder, QSize scaled, const QTransform& transform, bool turned,
                         bool flipped, qint64 quality, const JpegPipelineBuffers& buffers) {
    const QSize decoded = decoder.size();
    const qsizetype decodedStride = static_cast<qsizetype>(decoded.width()) * 4;
    const qsizetype scaledStride = static_cast<qsizetype>(scaled.width()) * 4;
    uchar* scaledFrame = buffers.scaled->reserve(scaledStride * scaled.height());
    const QSize output = turned ? scaled.transposed() : scaled;
    const qsizetype outputStride = static_cast<qsizetype>(output.width()) * 4;
    const qsizetype outputBand = outputStride * bandRows;
    uchar* outputBands = turned ? buffers.output->reserve(2 * outputBand) : nullptr;

    // The scaled frame's bands in the order of their source rows, which a flip reverses.
    const int scaledBands = bandCount(scaled.height());
    const auto scaledBandOf = [&](int index) { return flipped ? scaledBands - 1 - index : index; };
    std::vector<std::pair<int, int>> sourceRows;
    int bandSourceRows = 0;
    for (int index = 0; index < scaledBands; ++index) {
        const int firstRow = scaledBandOf(index) * bandRows;
        sourceRows.push_back(sourceRowsFor(firstRow, std::min(scaled.height(), firstRow + bandRows),
                                           scaled.height(), decoded.height(), flipped));
        bandSourceRows = std::max(bandSourceRows, sourceRows.back().second - sourceRows.back().first + 1);
    }
    const std::vector<int> ranges =
        decoderRanges(scaledBands, decoder.decodesInOnePass() ? frameDecodersNow() : 1);
    const qsizetype sourceBand = decodedStride * bandSourceRows;
    uchar* sourceBands = buffers.decoded->reserve(sourceBand * static_cast<qsizetype>(ranges.size() - 1));
    const QColorSpace& colorSpace = decoder.colorSpace();

    // One decoder's range of bands, each drawn into the scaled frame as soon as its rows are decoded.
    const auto drawRange = [&](StageProgress& progress, JpegScanlineDecoder& source, int range,
                               const std::function<bool()>& othersFailed) {
        uchar* memory = sourceBands + range * sourceBand;
        // The decoded rows [memoryFirst, next) are in memory.
        int memoryFirst = 0;
        int next = 0;
        std::vector<uchar*> rows;
        for (int index = ranges[range]; index < ranges[range + 1]; ++index) {
            if (othersFailed() || progress.failed())
                return;
            const auto [first, last] = sourceRows[index];
            if (next > first)
                std::memmove(memory, memory + (first - memoryFirst) * decodedStride,
                             static_cast<size_t>((next - first) * decodedStride));
            else if (next < first)
                source.skip(first - next);
            next = std::max(next, first);
            memoryFirst = first;
            rows.clear();
            for (; next <= last; ++next)
                rows.push_back(memory + (next - first) * decodedStride);
            if (!rows.empty())
                source.read(rows.data(), static_cast<int>(rows.size()));
            const int firstRow = scaledBandOf(index) * bandRows;
            const int count = std::min(bandRows, scaled.height() - firstRow);
            QImage target(scaledFrame, scaled.width(), scaled.height(), scaledStride, QImage::Format_RGB32);
            drawBand(target, frameOver(memory, first, decoded, decodedStride), transform, firstRow, count);
            if (!turned)
                toSrgb(scaledFrame + firstRow * scaledStride, QSize(scaled.width(), count), scaledStride,
                       colorSpace);
        }
    };

    return runStages(
        [&](StageProgress& progress) {
            // Made before the decoders start, so that none is made from the first one while it decodes.
            std::vector<std::unique_ptr<JpegScanlineDecoder>> twins;
            for (std::size_t range = 1; range + 1 < ranges.size(); ++range) {
                twins.push_back(decoder.twin());
                if (!twins.back())
                    throw GalleryRenditionError(GalleryRenditionError::Case::decodeFailed);
            }
            runBandWorkers(static_cast<int>(ranges.size()) - 1,
                           [&](int range, const std::function<bool()>& othersFailed) {
                               drawRange(progress, range > 0 ? *twins[range - 1] : decoder, range,
                                         othersFailed);
                           });
            progress.advance([&] { progress.decodedBands = scaledBands; });
        },
        [&](StageProgress& progress) {
            if (!progress.waitFor([&] { return progress.decodedBands == scaledBands; }))
                return;
            if (!turned) {
                progress.advance([&] { progress.drawnBands = scaledBands; });
                return;
            }
            // A quarter turn clockwise: output row y is scaled column y, read from the bottom up.
            for (int band = 0; band < bandCount(output.height()); ++band) {
                if (!progress.waitFor([&] { return progress.encodedBands >= band - 1; }))
                    return;
                const int firstRow = band * bandRows;
                const int rows = std::min(bandRows, output.height() - firstRow);
                uchar* memory = outputBands + (band % 2) * outputBand;
                constexpr int tile = 32;
                for (int x0 = 0; x0 < output.width(); x0 += tile) {
                    const int x1 = std::min(output.width(), x0 + tile);
                    for (int y = 0; y < rows; ++y) {
                        auto* line = reinterpret_cast<quint32*>(memory + y * outputStride);
                        for (int x = x0; x < x1; ++x)
                            line[x] = reinterpret_cast<const quint32*>(
                                scaledFrame + (scaled.height() - 1 - x) * scaledStride)[firstRow + y];
                    }
                }
                toSrgb(memory, QSize(output.width(), rows), outputStride, decoder.colorSpace());
                progress.advance([&] { progress.drawnBands = band + 1; });
            }
        },
        output, quality,
        [&](int band, int row) {
            return turned ? outputBands + (band % 2) * outputBand + (row - band * bandRows) * outputStride
                          : scaledFrame + row * scaledStride;
        });
}

} // namespace

QTransform mirroredAndScaled(QImageIOHandler::Transformations transformation, QSize decoded, QSize output) {
    QTransform transform;
    if (transformation & QImageIOHandler::TransformationMirror)
        transform *= QTransform(-1, 0, 0, 1, decoded.width(), 0);
    if (transformation & QImageIOHandler::TransformationFlip)
        transform *= QTransform(1, 0, 0, -1, 0, decoded.height());
    transform *= QTransform::fromScale(static_cast<double>(output.width()) / decoded.width(),
                                       static_cast<double>(output.height()) / decoded.height());
    return transform;
}

std::optional<QByteArray> pipelinedJpegRendition(JpegScanlineDecoder& decoder,
                                                 const GalleryRenditionPlan& plan, qint64 quality,
                                                 const JpegPipelineBuffers& buffers) {
    const QSize stored = decoder.storedSize();
    const QSize decodeSize = plan.readerScaledSize.isValid() ? plan.readerScaledSize : stored;
    // The M/8 that gave the plan its decode size (rounded down, as the plan has it).
    int eighths = 8;
    for (int candidate = 1; candidate <= 8; ++candidate)
        if (QSize(stored.width() * candidate / 8, stored.height() * candidate / 8) == decodeSize) {
            eighths = candidate;
            break;
        }
    if (!decoder.start(eighths, decodeSize))
        return std::nullopt;
    const UnderWay underWay;
    const QImageIOHandler::Transformations transformation = decoder.transformation();
    const bool turned = transformation & QImageIOHandler::TransformationRotate90;
    const QImageIOHandler::Transformations mirrorAndFlip =
        transformation & ~QImageIOHandler::TransformationRotate90;
    const bool flipped = mirrorAndFlip & QImageIOHandler::TransformationFlip;
    const QTransform transform = mirroredAndScaled(mirrorAndFlip, decodeSize, plan.output);
    if (!turned && !flipped)
        return streamUpright(decoder, plan.output, transform, quality, buffers);
    return throughFrames(decoder, plan.output, transform, turned, flipped, quality, buffers);
}
