#include "app/StatusText.h"

#include <QAccessible>

StatusText::StatusText(const QString& objectName, QRect geometry, QWidget* parent)
    : QLabel(parent)
{
    setObjectName(objectName);
    setGeometry(geometry);
    setWordWrap(true);
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
    setTextFormat(Qt::PlainText);
}

void StatusText::say(const QString& text)
{
    setText(text); // a label's text is its accessible name: the name changes with it
    show();
    QAccessibleEvent alert(this, QAccessible::Alert);
    QAccessible::updateAccessibility(&alert);
}
