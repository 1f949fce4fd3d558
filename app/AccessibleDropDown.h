#pragma once

class QAccessibleInterface;
class QObject;
class QString;

// What a screen reader hears of a drop-down: its own name ("Év", "Hónap",
// set as the widget's accessible name), its value the entry it shows. Qt on
// Linux names a drop-down by the entry it shows, so two drop-downs side by
// side ("2027", "Január") could not be told apart; this interface, installed
// as a factory, takes its place for every QComboBox of the program.
QAccessibleInterface* accessibleDropDown(const QString& className, QObject* object);
