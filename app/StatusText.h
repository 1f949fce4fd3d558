#pragma once

#include <QLabel>

// A line on a panel that says what an action did ("Rögzítve: 2027.01.05
// 08:00-12:30, Aula"), and says it to a screen reader too: its text is its
// accessible name, and every new text is sent as an alert, since a reader
// hears nothing else when a save leaves the focus where it was.
class StatusText : public QLabel {
public:
    StatusText(const QString& objectName, QRect geometry, QWidget* parent);

    void say(const QString& text);
};
