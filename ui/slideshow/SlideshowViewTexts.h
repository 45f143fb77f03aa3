/*
 * Gives QML a singleton of read-only strings, one property for each text that doesn't depend on a
 * number. The properties share a single notify signal, so one emission makes the bindings that
 * read them fetch their texts again. Texts that depend on a number can't be properties and are
 * invokable methods instead; QML doesn't tie a call to such a method to the signal.
 */
#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

// The catalog texts of the slideshow's views (the player, its control bar and pickers, the remote
// control), in the current language; changed when the language's catalog changes.
class SlideshowViewTexts : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(QString previous READ previous NOTIFY changed)
    Q_PROPERTY(QString next READ next NOTIFY changed)
    Q_PROPERTY(QString retry READ retry NOTIFY changed)
    Q_PROPERTY(QString set READ set NOTIFY changed)
    Q_PROPERTY(QString decrease READ decrease NOTIFY changed)
    Q_PROPERTY(QString increase READ increase NOTIFY changed)
    Q_PROPERTY(QString close READ close NOTIFY changed)
    Q_PROPERTY(QString play READ play NOTIFY changed)
    Q_PROPERTY(QString pause READ pause NOTIFY changed)
    Q_PROPERTY(QString interval READ interval NOTIFY changed)
    Q_PROPERTY(QString transition READ transition NOTIFY changed)
    Q_PROPERTY(QString loop READ loop NOTIFY changed)
    Q_PROPERTY(QString shuffle READ shuffle NOTIFY changed)
    Q_PROPERTY(QString shuffleUnsupported READ shuffleUnsupported NOTIFY changed)
    Q_PROPERTY(QString fullscreen READ fullscreen NOTIFY changed)
    Q_PROPERTY(QString endQuestion READ endQuestion NOTIFY changed)
    Q_PROPERTY(QString endLocalText READ endLocalText NOTIFY changed)
    Q_PROPERTY(QString endRemoteText READ endRemoteText NOTIFY changed)
    Q_PROPERTY(QString preparing READ preparing NOTIFY changed)
    Q_PROPERTY(QString connected READ connected NOTIFY changed)
    Q_PROPERTY(QString reconnecting READ reconnecting NOTIFY changed)
    Q_PROPERTY(QString controlDisabled READ controlDisabled NOTIFY changed)

public:
    // The default parent leaves the class default-constructible, which the QML engine needs to
    // create the singleton itself when there is no static create function.
    explicit SlideshowViewTexts(QObject* parent = nullptr);

    // The getters from here to controlDisabled are the READ functions named in the property list
    // above; a renamed getter must be renamed there too, or the generated meta-object code no
    // longer compiles.
    QString previous() const;
    QString next() const;
    QString retry() const;
    QString set() const;
    QString decrease() const;
    QString increase() const;
    QString close() const;
    QString play() const;
    QString pause() const;
    QString interval() const;
    QString transition() const;
    QString loop() const;
    QString shuffle() const;
    QString shuffleUnsupported() const;
    QString fullscreen() const;
    QString endQuestion() const;
    QString endLocalText() const;
    QString endRemoteText() const;
    QString preparing() const;
    QString connected() const;
    QString reconnecting() const;
    QString controlDisabled() const;
    // "5 seconds", counted in the language's plural forms.
    Q_INVOKABLE QString intervalSeconds(int seconds) const;
    // The unit word of a count of seconds without the number: "second", "seconds".
    Q_INVOKABLE QString secondsUnit(int seconds) const;

signals:
    // Carries no argument: a binding re-reads its property through the getter.
    void changed();
};
