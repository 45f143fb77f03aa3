// A source's session request as the display reads it, step by step: whose it is, its form, then the
// proposal and the first items.
#include "fuzz/support/FuzzApplication.h"
#include "gallery/session/GallerySessionError.h"
#include "gallery/session/SessionRequest.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    startFuzzApplication(FuzzApplicationKind::Core);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Json body;
    try {
        body = parseJson(QByteArrayView(data, static_cast<qsizetype>(size)));
    } catch (const JsonFormatError&) {
        return 0;
    }
    try {
        InitialPresentation::fromJson(body);
    } catch (const JsonFormatError&) {
    }
    if (!body.is_object())
        return 0;
    SessionRequest::pairIdOf(body);
    SessionRequest header;
    try {
        header = SessionRequest::fromJsonHeader(body);
    } catch (const JsonFormatError&) {
        return 0;
    }
    try {
        SessionRequest::initialPresentationOf(body);
    } catch (const GallerySessionError&) {
    }
    try {
        SessionRequest::initialItemsOf(body, header.itemCount);
    } catch (const GallerySessionError&) {
    }
    return 0;
}
