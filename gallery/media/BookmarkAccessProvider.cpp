/*
 * Makes the bookmark access with a newly built host channel client and needs nothing from the
 * container.
 */
#include "gallery/media/BookmarkAccessProvider.h"

#include "gallery/media/BookmarkAccess.h"

const Provider<BookmarkAccess> bookmarkAccessProvider{
    "bookmarkAccessProvider",
    [](ProviderContainer&) { return std::make_shared<BookmarkAccess>(HostChannelClient()); }};
