/*
 * Gathers the refs of a session's items across several pages, keeping their order in a list and
 * their ids in a set for quick duplicate checks. Each page goes through local copies first and is
 * then added to both together.
 */
#include "gallery/session/ManifestRefs.h"

#include "core/text/WholeTextForm.h"

// The refs given here seed the id set, so a later page that repeats one of them is refused.
ManifestRefs::ManifestRefs(QList<SessionItemRef> loaded, int itemCount)
    : refs_(std::move(loaded))
    , itemCount_(itemCount) {
    for (const SessionItemRef& ref : refs_)
        ids_.insert(ref.id);
}

int ManifestRefs::appendPage(const Json& reply) {
    static const WholeTextForm idForm(QStringLiteral("[a-f0-9]{32}"));
    if (!reply.is_object())
        throw JsonFormatError("Expected an object for a page of items");
    const auto items = reply.find("items");
    if (items == reply.end())
        return 0;
    if (!items->is_array())
        throw JsonFormatError("Expected an array for \"items\"");
    if (items->size() > static_cast<std::size_t>(pageSize))
        throw JsonFormatError("More items than the page asked for");
    // The page is read whole before any of it counts, so that a malformed page adds nothing; refs past
    // the item count are not looked at.
    const qsizetype room = itemCount_ - refs_.size();
    QList<SessionItemRef> page;
    QSet<QString> pageIds;
    for (const Json& element : *items) {
        // With 250 items announced and 200 loaded, a page of 60 stops after 50.
        if (page.size() >= room)
            break;
        const SessionItemRef ref = SessionItemRef::fromJson(element);
        if (!idForm.matches(ref.id))
            throw JsonFormatError("Malformed item id");
        // The first set covers earlier pages, the second this page.
        if (ids_.contains(ref.id) || pageIds.contains(ref.id))
            throw JsonFormatError("Item id listed twice");
        pageIds.insert(ref.id);
        page.append(ref);
    }
    for (const SessionItemRef& ref : page) {
        ids_.insert(ref.id);
        refs_.append(ref);
    }
    return static_cast<int>(page.size());
}
