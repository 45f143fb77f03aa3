/*
 * Feeds whole lists, written as short strings, to a keyed list model and checks which row signals
 * it emits, which rows it ends up with and where persistent indexes land. albums() turns a string
 * into records, setRecords() hands them to the model, and shown() turns the rows back into text to
 * compare. ModelSignals logs what happens in between, so it is connected after the starting list
 * is set and holds just the change under test. QAbstractItemModelTester reports broken model rules
 * as Qt warnings, so a QtWarningCapture is created before the testers and read at the end.
 */
#include "ui/kit/KeyedListModel.h"
#include "support/LogCapture.h"
#include "support/QtWarningCapture.h"
#include "ui/kit/RoleFilterModel.h"

#include <QAbstractItemModelTester>
#include <QPersistentModelIndex>
#include <QSortFilterProxyModel>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

struct Album {
    QString id;
    QString title;
    int photos = 0;
};

class AlbumsModel : public KeyedListModel<Album> {
public:
    enum Role { TitleRole = Qt::UserRole + 1, PhotosRole };

    // The id is the key that matches records between lists and has no role, so views and proxies
    // can't read it. The names given beside the roles are what ModelSignals prints, as in "change
    // 1 title,photos".
    AlbumsModel()
        : KeyedListModel(&Album::id, {field<&Album::title>(TitleRole, "title"),
                                      field<&Album::photos>(PhotosRole, "photos")}) {}
};

// "a b=Beach c=Cats:3": the albums a (title "a", no photos), b titled "Beach" and c titled "Cats" with 3.
QList<Album> albums(const QString& text) {
    QList<Album> list;
    // Skipping empty parts makes "" an empty list; otherwise it would give one album with an empty
    // id.
    for (const QString& word : text.split(u' ', Qt::SkipEmptyParts)) {
        const QStringList parts = word.split(u'=');
        // Without "=" the id doubles as the title. "b=Beach:4" gives id b and details Beach and 4.
        // A photo count needs the title spelled out, as in "c=c:2", because "c:2" alone would make
        // the whole word the id.
        const QStringList details = parts.value(1, parts[0]).split(u':');
        list.append({parts[0], details[0], details.value(1, u"0"_s).toInt()});
    }
    return list;
}

// Reads through data() by role, so the same text form serves the source model and the proxies over
// it.
QString shown(const QAbstractItemModel& model) {
    QStringList words;
    for (int row = 0; row < model.rowCount(); ++row) {
        const QModelIndex index = model.index(row, 0);
        words.append(u"%1:%2"_s.arg(index.data(AlbumsModel::TitleRole).toString())
                         .arg(index.data(AlbumsModel::PhotosRole).toInt()));
    }
    return words.join(u' ');
}

// The model's signals as "insert 1-2", "remove 0-0", "move 3-3 before 0", "change 1 title,photos".
class ModelSignals {
public:
    explicit ModelSignals(QAbstractItemModel& model) {
        // The slots copy this lambda, because they run long after the constructor's locals are
        // gone.
        const auto range = [](const char* what, int first, int last) {
            return u"%1 %2-%3"_s.arg(QLatin1String(what)).arg(first).arg(last);
        };
        QObject::connect(&model, &QAbstractItemModel::rowsInserted, &context_,
                         [=, this](const QModelIndex&, int first, int last) {
                             seen.append(range("insert", first, last));
                         });
        QObject::connect(&model, &QAbstractItemModel::rowsRemoved, &context_,
                         [=, this](const QModelIndex&, int first, int last) {
                             seen.append(range("remove", first, last));
                         });
        // Qt counts the target row before the move takes place, so moving the first of four rows
        // to the end reads "move 0-0 before 4".
        QObject::connect(&model, &QAbstractItemModel::rowsMoved, &context_,
                         [=, this](const QModelIndex&, int first, int last, const QModelIndex&, int before) {
                             seen.append(range("move", first, last) + u" before %1"_s.arg(before));
                         });
        QObject::connect(
            &model, &QAbstractItemModel::dataChanged, &context_,
            [&model, this](const QModelIndex& from, const QModelIndex& to, const QList<int>& roles) {
                QStringList names;
                for (const int role : roles)
                    names.append(QString::fromLatin1(model.roleNames().value(role)));
                // A change of one row prints that row alone, as "change 1 title"; a longer run
                // prints both ends, as "change 1-2 title".
                seen.append(u"change %1%2 %3"_s.arg(from.row())
                                .arg(to.row() == from.row() ? QString() : u"-%1"_s.arg(to.row()))
                                .arg(names.join(u',')));
            });
        QObject::connect(&model, &QAbstractItemModel::modelReset, &context_,
                         [this] { seen.append(u"reset"_s); });
        QObject::connect(&model, &QAbstractItemModel::layoutChanged, &context_,
                         [this] { seen.append(u"layout"_s); });
    }

    QStringList seen;

private:
    // Receiver of all the connections: its destruction cuts them, so no slot can write to this log
    // afterwards. Declared after the log, it is destroyed first.
    QObject context_;
};

// Both lists use the notation of albums(). The expected signals stand in order of emission, each
// with the row numbers valid at that moment.
struct ListChange {
    const char* name;
    const char* before;
    const char* after;
    QStringList expected;
};

// Rows are removed from the end backwards, then moved, inserted and changed. In "mixed", a b c d e
// loses d and b, leaving a c e; moving row 2 before 0 gives e a c, moving row 1 before 3 gives e c
// a, and inserting at 2 gives e c f a. The title change comes last, at e's final row 0.
const ListChange listChanges[] = {
    {"insert into empty", "", "a b c", {u"insert 0-2"_s}},
    {"insert inside and at the end", "a c", "a b c d", {u"insert 1-1"_s, u"insert 3-3"_s}},
    {"remove runs from the end", "a b c d e", "a d", {u"remove 4-4"_s, u"remove 1-2"_s}},
    {"empty", "a b c", "", {u"remove 0-2"_s}},
    {"move the last to the front", "a b c d", "d a b c", {u"move 3-3 before 0"_s}},
    {"move the first to the end", "a b c d", "b c d a", {u"move 0-0 before 4"_s}},
    {"reverse",
     "a b c d",
     "d c b a",
     {u"move 3-3 before 0"_s, u"move 3-3 before 1"_s, u"move 2-2 before 4"_s}},
    {"change one role", "a b c", "a b=Beach c", {u"change 1 title"_s}},
    {"change two roles", "a b c", "a b=Beach:4 c=c:2", {u"change 1 title,photos"_s, u"change 2 photos"_s}},
    {"the same list", "a b=Beach c", "a b=Beach c", {}},
    {"mixed",
     "a b c d e",
     "e=Eve c f a",
     {u"remove 3-3"_s, u"remove 1-1"_s, u"move 2-2 before 0"_s, u"move 1-1 before 3"_s, u"insert 2-2"_s,
      u"change 0 title"_s}},
};

TEST(KeyedListModel, appliesEachListChangeRowByRowByKey) {
    for (const ListChange& change : listChanges) {
        SCOPED_TRACE(change.name);
        AlbumsModel model;
        ASSERT_TRUE(model.setRecords(albums(QString::fromLatin1(change.before))));
        QtWarningCapture warnings;
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Warning);
        // Each row that stays is followed by its persistent index, as a view follows its delegate.
        std::vector<std::pair<QString, QPersistentModelIndex>> staying;
        for (int row = 0; row < model.rowCount(); ++row)
            staying.emplace_back(model.records()[row].id, QPersistentModelIndex(model.index(row)));
        ModelSignals seen(model);

        EXPECT_TRUE(model.setRecords(albums(QString::fromLatin1(change.after))));

        EXPECT_EQ(seen.seen, change.expected);
        // A model that gets the final list in one go is the reference for the rows reached step by
        // step.
        AlbumsModel fresh;
        fresh.setRecords(albums(QString::fromLatin1(change.after)));
        EXPECT_EQ(shown(model), shown(fresh));
        // An index must follow its key, not its row: when d moves from the end to the front of a b
        // c d, its index goes from row 3 to 0 and a's from 0 to 1. The index of a removed key
        // becomes invalid.
        for (const auto& [id, index] : staying) {
            const auto kept = std::find_if(model.records().begin(), model.records().end(),
                                           [&key = id](const Album& album) { return album.id == key; });
            if (kept == model.records().end())
                EXPECT_FALSE(index.isValid()) << id.toStdString();
            else
                EXPECT_EQ(index.row(), kept - model.records().begin()) << id.toStdString();
        }
        EXPECT_EQ(warnings.take(), QStringList());
    }
}

TEST(KeyedListModel, refusesAListWithAKeyTwiceAndKeepsItsRows) {
    AlbumsModel model;
    ASSERT_TRUE(model.setRecords(albums(u"a b"_s)));
    ModelSignals seen(model);
    LogCapture log;

    // The repeated c comes after a new title for a, so a model that applied records until it met
    // the duplicate would show "Again" or emit signals.
    EXPECT_FALSE(model.setRecords(albums(u"c a=Again c"_s)));

    EXPECT_EQ(shown(model), u"a:0 b:0"_s);
    EXPECT_EQ(seen.seen, QStringList());
    EXPECT_EQ(log.count(u"Lists"_s, u"A list with the key \"c\" twice was refused"_s), 1);
}

// A filtering proxy keeps the source's order through every change, and a sorting one re-sorts when the
// sorted role changes, both as sound models.
TEST(KeyedListModel, proxiesFilterAndSortWhatTheRowsBecome) {
    AlbumsModel model;
    // Keeps the rows whose photo count is 0.
    RoleFilterModel withoutPhotos(&model, AlbumsModel::PhotosRole, 0);
    QSortFilterProxyModel byTitle;
    byTitle.setSourceModel(&model);
    byTitle.setSortRole(AlbumsModel::TitleRole);
    // Until a column is sorted, the proxy keeps the source order. From here on its dynamic
    // sorting, on by default, re-sorts when titles change.
    byTitle.sort(0);
    QtWarningCapture warnings;
    QAbstractItemModelTester filterTester(&withoutPhotos,
                                          QAbstractItemModelTester::FailureReportingMode::Warning);
    QAbstractItemModelTester sortTester(&byTitle, QAbstractItemModelTester::FailureReportingMode::Warning);

    // The steps run on one model, so each list is a change from the one before. In the third, a
    // goes, c gains a photo and leaves the filter, and b drops to none and enters it, while the
    // new title Zoo sorts c last. In the fourth, d moves ahead of b, which the filter shows and
    // the sorting hides.
    const struct {
        const char* list;
        const char* withoutPhotos;
        const char* byTitle;
    } steps[] = {
        {"a=Dune b=Alps:2 c=Cats", "Dune:0 Cats:0", "Alps:2 Cats:0 Dune:0"},
        {"c=Cats b=Alps:2 a=Dune d=Bees", "Cats:0 Dune:0 Bees:0", "Alps:2 Bees:0 Cats:0 Dune:0"},
        {"c=Zoo:1 b=Alps:0 d=Bees", "Alps:0 Bees:0", "Alps:0 Bees:0 Zoo:1"},
        {"d=Bees b=Alps", "Bees:0 Alps:0", "Alps:0 Bees:0"},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.list);
        ASSERT_TRUE(model.setRecords(albums(QString::fromLatin1(step.list))));
        EXPECT_EQ(shown(withoutPhotos), QString::fromLatin1(step.withoutPhotos));
        EXPECT_EQ(shown(byTitle), QString::fromLatin1(step.byTitle));
    }
    EXPECT_EQ(warnings.take(), QStringList());
}

} // namespace
