/*
 * Declares the QML singleton through which views bind to translated texts. Its properties are
 * read-only and share one notify signal, so a language change makes QML read every bound text
 * again. A new text needs a property with that signal, a getter here and its catalog lookup in the
 * source file.
 */
#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

// The texts of the devices tab, the add-device dialogs and the favourite dialog, in the current
// language; changed when the language's catalog changes.
class DevicesTabTexts : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(QString seenAs READ seenAs NOTIFY changed)
    Q_PROPERTY(QString editName READ editName NOTIFY changed)
    Q_PROPERTY(QString noPaired READ noPaired NOTIFY changed)
    Q_PROPERTY(QString deleteLabel READ deleteLabel NOTIFY changed)
    Q_PROPERTY(QString addDevice READ addDevice NOTIFY changed)
    Q_PROPERTY(QString noUnpaired READ noUnpaired NOTIFY changed)
    Q_PROPERTY(QString lookUp READ lookUp NOTIFY changed)
    Q_PROPERTY(QString addressHint READ addressHint NOTIFY changed)
    Q_PROPERTY(QString failedToConnect READ failedToConnect NOTIFY changed)
    Q_PROPERTY(QString submit READ submit NOTIFY changed)
    Q_PROPERTY(QString done READ done NOTIFY changed)
    Q_PROPERTY(QString permissions READ permissions NOTIFY changed)
    Q_PROPERTY(QString allowStart READ allowStart NOTIFY changed)
    Q_PROPERTY(QString allowStartHint READ allowStartHint NOTIFY changed)
    Q_PROPERTY(QString allowControl READ allowControl NOTIFY changed)
    Q_PROPERTY(QString allowControlHint READ allowControlHint NOTIFY changed)
    Q_PROPERTY(QString hide READ hide NOTIFY changed)
    Q_PROPERTY(QString advanced READ advanced NOTIFY changed)

public:
    // Callable without arguments, as the QML engine needs in order to create the singleton itself.
    explicit DevicesTabTexts(QObject* parent = nullptr);

    // The getters return strings by value, so a text already handed out stays intact when the
    // catalog changes.
    QString seenAs() const;
    QString editName() const;
    QString noPaired() const;
    // Not named after the catalog's word, since delete cannot be a C++ function name.
    QString deleteLabel() const;
    QString addDevice() const;
    QString noUnpaired() const;
    QString lookUp() const;
    QString addressHint() const;
    QString failedToConnect() const;
    QString submit() const;
    QString done() const;
    QString permissions() const;
    QString allowStart() const;
    QString allowStartHint() const;
    QString allowControl() const;
    QString allowControlHint() const;
    QString hide() const;
    QString advanced() const;

signals:
    // Carries no argument: receivers call the getters again. A property without it would leave the
    // old language standing in its bindings.
    void changed();
};
