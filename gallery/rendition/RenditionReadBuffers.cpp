#include "gallery/rendition/RenditionReadBuffers.h"

#include <QMutexLocker>
#include <algorithm>

namespace {

// Renditions of one edge differ in size by a little; a kept buffer is rounded up so that the next hit,
// a little larger, still fits.
constexpr qsizetype capacityStep = 256 * 1024;

// Only the copy in the kept list is left: nobody reads it any more, and no new copy of it can be made
// but by the list's owner, under its lock.
bool isFree(QByteArray& buffer) {
    return !buffer.data_ptr().isShared();
}

RenditionReadBuffers::Taken taken(QByteArray& buffer, qsizetype size) {
    buffer.resize(size);
    // Not data(): that would copy a buffer that is shared, and it is about to be.
    char* data = buffer.data_ptr().data();
    return {buffer, data};
}

} // namespace

RenditionReadBuffers::RenditionReadBuffers(qsizetype keptBytes)
    : keptLimit_(std::max<qsizetype>(0, keptBytes)) {}

RenditionReadBuffers::Taken RenditionReadBuffers::take(qsizetype size) {
    const QMutexLocker lock(&mutex_);
    auto fit = kept_.end();
    for (auto buffer = kept_.begin(); buffer != kept_.end(); ++buffer)
        if (buffer->capacity() >= size && isFree(*buffer) &&
            (fit == kept_.end() || buffer->capacity() < fit->capacity()))
            fit = buffer;
    if (fit != kept_.end())
        return taken(*fit, size);

    const qsizetype capacity = (size + capacityStep - 1) / capacityStep * capacityStep;
    if (capacity > keptLimit_) {
        QByteArray own(size, Qt::Uninitialized);
        char* data = own.data();
        return {own, data};
    }
    const auto heldBytes = [this] {
        qsizetype held = 0;
        for (const QByteArray& buffer : kept_)
            held += buffer.capacity();
        return held;
    };
    // Room for one more: first by forgetting buffers in use elsewhere, then free ones too small for
    // this hit.
    for (const bool inUse : {true, false}) {
        for (auto buffer = kept_.begin(); buffer != kept_.end() && heldBytes() + capacity > keptLimit_;) {
            if (isFree(*buffer) != inUse)
                buffer = kept_.erase(buffer);
            else
                ++buffer;
        }
    }
    kept_.emplace_back();
    kept_.back().reserve(capacity);
    return taken(kept_.back(), size);
}

int RenditionReadBuffers::keptCount() const {
    const QMutexLocker lock(&mutex_);
    return static_cast<int>(kept_.size());
}
