/*
 * Sends actions to the notifier that holds the favourites and compares its list in memory with the
 * one decoded back from a fake store. The store is seeded before the notifier is made, because the
 * list is expected to be there right after construction. Actions are coroutines: most tests wait
 * for each one to end before they look, while the overlap test starts two against held writes.
 * Whether an action wrote at all is read from the changes the store recorded.
 */
#include "network/favorites/FavoriteDevicesNotifier.h"
#include "core/logging/LogHub.h"
#include "core/settings/PersistenceService.h"
#include "core/settings/PreferenceKeys.h"
#include "core/settings/PreferenceStoreError.h"
#include "support/FakePreferenceStore.h"
#include "support/FakeUiLanguage.h"
#include "support/WaitFor.h"

#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Derives the id, fingerprint and pair id from the name: "A" gives id-A, fp-A and pair-A, so a
// test can address an entry by any of them. The members are filled by position, so a field added
// in the middle of the struct shifts the values here.
FavoriteDevice favorite(const QString& name) {
    return FavoriteDevice{QStringLiteral("id-") + name,
                          QStringLiteral("fp-") + name,
                          QStringLiteral("10.0.0.1"),
                          41287,
                          name,
                          std::nullopt,
                          DeviceType::Linux,
                          std::nullopt,
                          QStringLiteral("pair-") + name,
                          true,
                          true,
                          false};
}

QStringList aliases(const FavoriteList& favorites) {
    QStringList names;
    for (const FavoriteDevice& entry : favorites)
        names.append(entry.alias);
    return names;
}

class FavoriteDevicesTest : public ::testing::Test {
protected:
    // Forgets the change made by seeding, so that changes() afterwards shows only what the
    // notifier wrote. Each call overwrites the list in the one store of the test, so an earlier
    // notifier no longer matches storedList().
    std::unique_ptr<FavoriteDevicesNotifier> makeNotifier(const FavoriteList& stored) {
        store->seed(PreferenceKey::devices, FavoriteDevicesNotifier::encode(stored));
        store->forgetChanges();
        return std::make_unique<FavoriteDevicesNotifier>(persistence);
    }

    // Reads what a restart would find. A key that is not set counts as an empty list; a value of
    // another type makes std::get throw.
    FavoriteList storedList() const {
        const std::optional<PreferenceValue> value = store->value(PreferenceKey::devices);
        return value ? FavoriteDevicesNotifier::decode(std::get<QStringList>(*value)) : FavoriteList{};
    }

    // Must be declared before persistence, whose initialiser uses it.
    std::shared_ptr<FakePreferenceStore> store = std::make_shared<FakePreferenceStore>();
    std::shared_ptr<PersistenceService> persistence =
        std::make_shared<PersistenceService>(store, std::make_shared<FakeUiLanguage>());
    const FavoriteList abc{favorite(QStringLiteral("A")), favorite(QStringLiteral("B")),
                           favorite(QStringLiteral("C"))};
};

// The target is the index the entry has after the move: 0 to 2 takes A out, leaving B, C, and puts
// it back at index 2, giving B, C, A. A move onto its own place still writes, while an index of -1
// or 3 in a list of three changes nothing and writes nothing.
TEST_F(FavoriteDevicesTest, movesToExactlyTheNewIndexAndIgnoresIndexesOutsideTheList) {
    const struct {
        int from;
        int to;
        QStringList expected;
        bool writes;
    } cases[] = {{0, 2, {"B", "C", "A"}, true},  {2, 0, {"C", "A", "B"}, true},
                 {1, 2, {"A", "C", "B"}, true},  {1, 1, {"A", "B", "C"}, true},
                 {3, 0, {"A", "B", "C"}, false}, {0, 3, {"A", "B", "C"}, false},
                 {-1, 0, {"A", "B", "C"}, false}};
    for (const auto& entry : cases) {
        auto notifier = makeNotifier(abc);
        test::waitFor(notifier->dispatch(MoveFavoriteAction{entry.from, entry.to}));
        EXPECT_EQ(aliases(notifier->state()), entry.expected) << entry.from << "->" << entry.to;
        EXPECT_EQ(!store->changes().isEmpty(), entry.writes) << entry.from << "->" << entry.to;
        EXPECT_EQ(storedList(), notifier->state());
    }
}

TEST_F(FavoriteDevicesTest, upsertReplacesInPlaceOrAppendsAndRemoveTakesEveryMatch) {
    auto notifier = makeNotifier(abc);
    // Keeps the id and fingerprint of B, so the upsert finds the old entry and the new one takes
    // its place at index 1.
    const FavoriteDevice renamedB =
        favorite(QStringLiteral("B")).withEndpoint(QStringLiteral("B2"), "10.0.0.9", 1);
    test::waitFor(notifier->dispatch(UpsertFavoriteAction{renamedB}));
    EXPECT_EQ(aliases(notifier->state()), (QStringList{"A", "B2", "C"}));
    test::waitFor(notifier->dispatch(UpsertFavoriteAction{favorite(QStringLiteral("D"))}));
    EXPECT_EQ(aliases(notifier->state()), (QStringList{"A", "B2", "C", "D"}));

    // Two entries share the fingerprint fp-A but differ in id. One removal takes both, so it must
    // not stop at the first match.
    auto duplicated = makeNotifier({favorite("A"), favorite("B"), favorite("A").withId("id-A2")});
    test::waitFor(duplicated->dispatch(RemoveFavoriteAction{QStringLiteral("fp-A")}));
    EXPECT_EQ(aliases(duplicated->state()), QStringList{"B"});
    EXPECT_EQ(storedList(), duplicated->state());
    EXPECT_EQ(duplicated->findByFingerprint(QStringLiteral("fp-B"))->id, QStringLiteral("id-B"));
    EXPECT_EQ(duplicated->findById(QStringLiteral("id-B"))->fingerprint, QStringLiteral("fp-B"));
    EXPECT_FALSE(duplicated->findById(QStringLiteral("id-A")));
}

TEST_F(FavoriteDevicesTest, anEndpointUpdateKeepsTheOtherFieldsAndWritesNothingWithoutAChange) {
    // The edited alias is a field of its own, so a new alias from the endpoint update must leave
    // it alone.
    const FavoriteDevice edited = favorite("A").withEditedAlias(QStringLiteral("Mine"));
    auto notifier = makeNotifier({edited, favorite("B")});
    QSignalSpy published(notifier.get(), &Notifier::changed);

    // The first update repeats the stored values and the second names an unknown fingerprint.
    // Neither may write or emit a change.
    test::waitFor(notifier->dispatch(UpdateFavoriteEndpointAction{"fp-A", "A", "10.0.0.1", 41287}));
    test::waitFor(notifier->dispatch(UpdateFavoriteEndpointAction{"fp-unknown", "X", "10.0.0.2", 1}));
    EXPECT_TRUE(store->changes().isEmpty());
    EXPECT_EQ(published.count(), 0);

    test::waitFor(notifier->dispatch(UpdateFavoriteEndpointAction{"fp-A", "Renamed", "10.0.0.7", 5000}));
    const FavoriteDevice updated = notifier->state().first();
    EXPECT_EQ(updated, edited.withEndpoint(QStringLiteral("Renamed"), QStringLiteral("10.0.0.7"), 5000));
    EXPECT_EQ(updated.pairId, QStringLiteral("pair-A"));
    EXPECT_EQ(updated.editedAlias, QStringLiteral("Mine"));
    EXPECT_EQ(published.count(), 1);
    EXPECT_EQ(storedList(), notifier->state());
}

// The first entry lacks the three flags and takes their defaults, the second is not JSON, and the
// third has no port. The last two are skipped with one warning each, and the rest of the list
// still loads.
TEST_F(FavoriteDevicesTest, readsStoredEntriesWithTheirDefaultsSkipsUnreadableOnesAndWritesAllTwelveKeys) {
    QStringList warnings;
    // Attached before the notifier is made, since the entries are read, and the warnings logged,
    // during its construction.
    const int listener = LogHub::root().listen([&](const LogRecord& record) {
        if (record.level == LogLevel::Warning)
            warnings.append(record.message);
    });
    store->seed(
        PreferenceKey::devices,
        QStringList{R"({"id":"i","fingerprint":"f","ip":"10.0.0.3","port":41287,"alias":"Desk",)"
                    R"("deviceType":"mac","pairId":null})",
                    QStringLiteral("{not json"),
                    R"({"id":"j","fingerprint":"g","ip":"10.0.0.4","alias":"No port","deviceType":"mac"})"});
    FavoriteDevicesNotifier notifier(persistence);
    // Removed before the first ASSERT, which may leave the test early; the listener refers to the
    // local warnings and must not outlive them.
    LogHub::root().unlisten(listener);
    ASSERT_EQ(notifier.state().size(), 1);
    const FavoriteDevice& read = notifier.state().first();
    EXPECT_TRUE(read.allowStartShow);
    EXPECT_TRUE(read.allowControlShow);
    EXPECT_FALSE(read.hideDevice);
    EXPECT_FALSE(read.isPaired());
    EXPECT_EQ(warnings.size(), 2);

    // Upserting the entry as it was read still writes the list. The skipped entries are gone from
    // it, and the text is compared whole, so the order of the keys counts too.
    test::waitFor(notifier.dispatch(UpsertFavoriteAction{read}));
    const auto stored = std::get<QStringList>(*store->value(PreferenceKey::devices));
    EXPECT_EQ(stored,
              QStringList{R"({"id":"i","fingerprint":"f","ip":"10.0.0.3","port":41287,"alias":"Desk",)"
                          R"("deviceType":"mac","deviceModel":null,"pairId":null,"allowStartShow":true,)"
                          R"("allowControlShow":true,"hideDevice":false,"editedAlias":null})"});
}

// With writes held, both actions start before either has finished. If the second built its list
// from the one it saw at the start, its write would undo the new address of B.
TEST_F(FavoriteDevicesTest, overlappingActionsEachStartFromTheLatestListAndBothSurvive) {
    auto notifier = makeNotifier(abc);
    store->holdWrites();
    bool updated = false;
    bool upserted = false;
    // Takes the action by value, so that it lives in the coroutine while dispatch is suspended.
    // QCoro tasks start at once and go on after the returned task is dropped, so the flag is the
    // only sign that one has ended.
    auto run = [](FavoriteDevicesNotifier* target, FavoriteAction action, bool* done) -> QCoro::Task<> {
        co_await target->dispatch(std::move(action));
        *done = true;
    };
    run(notifier.get(), UpdateFavoriteEndpointAction{"fp-B", "B", "10.0.0.2", 41287}, &updated);
    run(notifier.get(), UpsertFavoriteAction{favorite("D")}, &upserted);
    store->releaseWrites();
    // The coroutines write through pointers to these local flags, so both should end before the
    // test does.
    ASSERT_TRUE(QTest::qWaitFor([&] { return updated && upserted; }, 10'000));
    EXPECT_EQ(aliases(notifier->state()), (QStringList{"A", "B", "C", "D"}));
    EXPECT_EQ(notifier->state()[1].ip, QStringLiteral("10.0.0.2"));
    EXPECT_EQ(storedList(), notifier->state());
}

TEST_F(FavoriteDevicesTest, aFailingWriteFailsTheActionAndKeepsTheOldList) {
    auto notifier = makeNotifier(abc);
    store->failWrites(true);
    // The store's error reaches the caller through the awaited task, and the list in memory still
    // has A, so no removal shows that was not stored.
    EXPECT_THROW(test::waitFor(notifier->dispatch(RemoveFavoriteAction{QStringLiteral("fp-A")})),
                 PreferenceStoreError);
    EXPECT_EQ(notifier->state(), abc);
}

} // namespace
