#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimer>

class QQuickItem;
class QQuickView;
class ScriptedFileDialog;

// Uses the program's window as a user would, on the lab's commands: "pick <file>..." adds the files
// through the selection card's add button and the file dialog, "tap <title>" taps the show tab's tile
// of that title. It reports what is on screen as it changes: "tiles <title>|<paired or unpaired>;...",
// "selection <the card's title>", "page <the page on top's name>" and "photo <width>x<height> at
// <the player's position>" for the slide's photo once its picture is on screen.
class ShowLabDriver : public QObject {
    Q_OBJECT
public:
    ShowLabDriver(QQuickView& window, ScriptedFileDialog& dialog, QObject* parent = nullptr);

    // False for a command it does not know.
    bool handle(const QStringList& words);

private:
    void report();
    QString tilesOnScreen() const;
    QString photoOnScreen() const;
    QQuickItem* find(const QString& objectName) const;
    void click(QQuickItem* item);

    QQuickView& window_;
    ScriptedFileDialog& dialog_;
    QTimer watch_;
    QString tiles_;
    QString selection_;
    QString page_;
    QString photo_;
};
