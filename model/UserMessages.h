#pragma once

#include <QString>

// Every message the program shows goes through this one interface: the
// program installs a message-box implementation, tests install one that
// records each box and answers from a script.
class UserMessages {
public:
    enum class Icon { Information, Warning, Error, Question };
    enum class Buttons {
        Ok,
        YesNo,
        // A warning whose safe answer is No: "Nem" is the default button, so
        // an Enter pressed once too often never confirms what was not read,
        // and Escape answers it too.
        YesNoDefaultNo
    };
    enum class Answer { Ok, Yes, No };

    virtual ~UserMessages() = default;
    // details: a longer text the box offers behind its details button (the
    // whole of a list the message shortens); empty for none.
    virtual Answer show(const QString& text, const QString& caption, Icon icon, Buttons buttons,
                        const QString& details = QString()) = 0;
};
