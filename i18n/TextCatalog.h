#pragma once

#include "i18n/TextCatalogContent.h"
#include "i18n/TextCatalogMetadata.h"
#include "i18n/TextSections.h"

#include <memory>

// The texts of one language, read through the section accessors (currentTexts().devices().nearby()).
// A catalog is a cheap, immutable value that shares its content: a catalog or section view kept after the
// registry has replaced its entry stays valid and keeps reading the texts it was built with.
class TextCatalog : public TextSections {
public:
    explicit TextCatalog(std::shared_ptr<const TextCatalogContent> content);

    const TextCatalogMetadata& metadata() const { return content_->metadata(); }
    AppLocale locale() const { return content_->metadata().locale; }

    // True when both are the very same built catalog (not merely equal texts).
    bool isSameCatalog(const TextCatalog& other) const { return content_ == other.content_; }
};

// Builds the catalog of `locale` from its compiled table, with English beneath it.
TextCatalog makeTextCatalog(TextCatalogMetadata metadata);
