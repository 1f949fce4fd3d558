/*
 * Shows one UserMessages message as a modal QMessageBox over the active window and turns the
 * button that closed it back into an Answer. A box of type Ok answers Ok, and every other Buttons
 * value gives a Yes/No box whose answer is Yes only when Yes was clicked.
 */
#include "app/QtMessages.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>

UserMessages::Answer QtMessages::show(const QString& text, const QString& caption, Icon icon, Buttons buttons,
                                      const QString& details)
{
    QMessageBox box(QApplication::activeWindow());
    box.setWindowTitle(caption);
    box.setText(text);
    if (!details.isEmpty())
        box.setDetailedText(details);
    // In the order of UserMessages::Icon.
    static constexpr QMessageBox::Icon icons[] = {QMessageBox::Information, QMessageBox::Warning, QMessageBox::Critical,
                                                  QMessageBox::Question};
    // The icon is picked by the enum's integer value, so the table must keep the same order as
    // UserMessages::Icon.
    box.setIcon(icons[int(icon)]);
    // Any Buttons value other than Ok gets Yes and No, relabelled in Hungarian.
    if (buttons != Buttons::Ok) {
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        box.button(QMessageBox::Yes)->setText(QStringLiteral("Igen"));
        box.button(QMessageBox::No)->setText(QStringLiteral("Nem"));
        if (buttons == Buttons::YesNoDefaultNo) {
            // With this choice, Enter on the default button and Escape both answer No.
            box.setDefaultButton(QMessageBox::No);
            box.setEscapeButton(QMessageBox::No);
        }
        // Every result other than Yes counts as No.
        return box.exec() == QMessageBox::Yes ? Answer::Yes : Answer::No;
    }
    box.setStandardButtons(QMessageBox::Ok);
    box.exec();
    return Answer::Ok;
}
