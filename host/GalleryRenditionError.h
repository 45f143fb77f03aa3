#pragma once

#include <QString>
#include <cstdint>
#include <stdexcept>

// Why a rendition could not be made; the description is the message the channel sends back.
class GalleryRenditionError : public std::runtime_error {
public:
    enum class Case : std::uint8_t { sourceUnavailable, decodeFailed, destinationUnavailable, encodeFailed };

    explicit GalleryRenditionError(Case which);

    Case which() const { return which_; }
    QString description() const;

    static QString describe(Case which);

    bool operator==(const GalleryRenditionError& other) const { return which_ == other.which_; }

private:
    Case which_;
};
