/*
 * Turns Avahi's C results into Qt values, copying the text so that nothing returned here depends
 * on Avahi's memory.
 */
#include "network/mdns/AvahiText.h"

#include <algorithm>
#include <avahi-common/error.h>
#include <avahi-common/malloc.h>
#include <avahi-common/strlst.h>

QString avahiErrorText(int avahiError) {
    return QString::fromUtf8(avahi_strerror(avahiError));
}

TxtAttributes txtAttributesFrom(AvahiStringList* txt) {
    TxtAttributes attributes;
    for (AvahiStringList* entry = txt; entry != nullptr; entry = avahi_string_list_get_next(entry)) {
        char* key = nullptr;
        char* value = nullptr;
        size_t size = 0;
        // An entry that cannot be split is skipped, and the rest of the list is still read.
        if (avahi_string_list_get_pair(entry, &key, &value, &size) < 0)
            continue;
        // The explicit size keeps zero bytes that a TXT value may hold.
        attributes.emplace_back(QString::fromUtf8(key),
                                value != nullptr ? QString::fromUtf8(value, static_cast<qsizetype>(size))
                                                 : QString());
        // Avahi allocated both strings, so they go back through its own allocator; a null value is
        // accepted.
        avahi_free(key);
        avahi_free(value);
    }
    // Avahi builds a received list by prepending, so it holds the record's strings last first.
    std::reverse(attributes.begin(), attributes.end());
    return attributes;
}
