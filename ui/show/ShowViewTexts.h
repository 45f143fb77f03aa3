#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

// The catalog texts of the show tab, the working-selection views and the photo preview, in the current
// language; changed when the language's catalog changes. Texts with a number come from the controllers.
class ShowViewTexts : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(QString nearbyDevices READ nearbyDevices NOTIFY changed)
    Q_PROPERTY(QString filterDevices READ filterDevices NOTIFY changed)
    Q_PROPERTY(QString showMore READ showMore NOTIFY changed)
    Q_PROPERTY(QString showLess READ showLess NOTIFY changed)
    Q_PROPERTY(QString filteredHint READ filteredHint NOTIFY changed)
    Q_PROPERTY(QString needHelp READ needHelp NOTIFY changed)
    Q_PROPERTY(QString gridView READ gridView NOTIFY changed)
    Q_PROPERTY(QString listView READ listView NOTIFY changed)
    Q_PROPERTY(QString add READ add NOTIFY changed)
    Q_PROPERTY(QString clear READ clear NOTIFY changed)
    // The remove buttons of the list rows and grid tiles, and the preview's menu entry.
    Q_PROPERTY(QString remove READ remove NOTIFY changed)
    Q_PROPERTY(QString close READ close NOTIFY changed)
    Q_PROPERTY(QString closePreview READ closePreview NOTIFY changed)
    Q_PROPERTY(QString menu READ menu NOTIFY changed)
    Q_PROPERTY(QString fileInfo READ fileInfo NOTIFY changed)
    Q_PROPERTY(QString previous READ previous NOTIFY changed)
    Q_PROPERTY(QString next READ next NOTIFY changed)

public:
    explicit ShowViewTexts(QObject* parent = nullptr);

    QString nearbyDevices() const;
    QString filterDevices() const;
    QString showMore() const;
    QString showLess() const;
    QString filteredHint() const;
    QString needHelp() const;
    QString gridView() const;
    QString listView() const;
    QString add() const;
    QString clear() const;
    QString remove() const;
    QString close() const;
    QString closePreview() const;
    QString menu() const;
    QString fileInfo() const;
    QString previous() const;
    QString next() const;

signals:
    void changed();
};
