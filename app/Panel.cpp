/*
 * Builds the program's panels with one look: the helpers place labels, horizontal rules, titles
 * and image or push buttons on a panel by absolute geometry, while Panel and BevelPanel draw a
 * lowered-then-raised double bevel along their edges on each paint. A Panel fills its own
 * background and starts at a given size; a BevelPanel only draws its edges over what lies beneath
 * it. programFont gives every piece of text the same family list.
 */
#include "app/Panel.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QToolButton>

namespace {

// One bevel: its top and left edges in one colour, bottom and right in the other.
void paintBevel(QPainter& p, const QRect& r, const QColor& topLeft, const QColor& bottomRight)
{
    // Both polylines start at the bottom-left and end at the top-right, so the two colours meet at
    // those two corners.
    p.setPen(topLeft);
    p.drawPolyline(QPolygon({r.bottomLeft(), r.topLeft(), r.topRight()}));
    p.setPen(bottomRight);
    p.drawPolyline(QPolygon({r.bottomLeft(), r.bottomRight(), r.topRight()}));
}

void paintBevels(QWidget* widget)
{
    QPainter p(widget);
    // The rect shrinks by one more pixel on the right and bottom: for a 100 x 50 widget the outer
    // bevel runs from (0,0) to (98,48) and the inner one from (1,1) to (97,47).
    const QRect r = widget->rect().adjusted(0, 0, -1, -1);
    const QPalette& pal = widget->palette();
    // Outer lowered, inner raised.
    paintBevel(p, r, pal.color(QPalette::Dark), pal.color(QPalette::Light));
    // The inner bevel sits one pixel in, with the colours swapped.
    paintBevel(p, r.adjusted(1, 1, -1, -1), pal.color(QPalette::Light), pal.color(QPalette::Dark));
}

} // namespace

QFont programFont(int size, bool pixels)
{
    QFont font;
    // The first family found on the system is used; the other two stand in where it is missing.
    font.setFamilies({QStringLiteral("Tahoma"), QStringLiteral("Liberation Sans"), QStringLiteral("DejaVu Sans")});
    // A pixel size stays the same on every screen, while a point size grows with the screen's DPI.
    if (pixels)
        font.setPixelSize(size);
    else
        font.setPointSize(size);
    return font;
}

Panel::Panel(const QString& objectName, QSize size, QWidget* parent)
    : QFrame(parent)
{
    setObjectName(objectName);
    resize(size);
    // The panel paints its palette's window colour first, so whatever lies under it stays hidden.
    setAutoFillBackground(true);
}

QPoint Panel::centredIn(QSize client, QSize panel)
{
    // Each half is rounded down separately: a 247 x 358 panel in a 900 x 680 client area lands at
    // (450 - 123, 340 - 179) = (327, 161). A panel larger than the client area gets a negative
    // position.
    return {client.width() / 2 - panel.width() / 2, client.height() / 2 - panel.height() / 2};
}

void Panel::paintEvent(QPaintEvent*)
{
    paintBevels(this);
}

QLabel* Panel::addLabel(QWidget* parent, const QString& name, QPoint at, const QString& text)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    label->move(at);
    // The label shrinks or grows to its text; an empty label ends up at its minimum size.
    label->adjustSize();
    return label;
}

QFrame* Panel::addRule(QWidget* parent, const QString& name, QRect geometry)
{
    auto* rule = new QFrame(parent);
    rule->setObjectName(name);
    rule->setFrameShape(QFrame::HLine);
    rule->setFrameShadow(QFrame::Sunken);
    rule->setLineWidth(1);
    rule->setGeometry(geometry);
    return rule;
}

QLabel* Panel::addTitle(const QString& name, QPoint at, const QString& text)
{
    // The text goes in only after the 24-pixel font and the navy palette are set, and adjustSize
    // then measures it in that font.
    QLabel* title = addLabel(this, name, at, QString());
    title->setFont(programFont(24, true));
    QPalette palette = title->palette();
    palette.setColor(QPalette::WindowText, QColor(0, 0, 128));
    title->setPalette(palette);
    title->setText(text);
    title->adjustSize();
    return title;
}

namespace {

// A panel's round image button: Enter and the keypad's Enter press it, as
// they press every other button of the program.
class ImageButton final : public QToolButton {
public:
    using QToolButton::QToolButton;

protected:
    void keyPressEvent(QKeyEvent* event) override
    {
        const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
        // The keypad's Enter carries KeypadModifier, so that bit is masked out; Enter held with
        // Shift, Ctrl or Alt falls through to QToolButton.
        if (enter && (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
            // The button is shown pressed for a moment before clicked is emitted, just as it would
            // be under the mouse.
            animateClick();
            event->accept();
            return;
        }
        QToolButton::keyPressEvent(event);
    }
};

} // namespace

QToolButton* Panel::addImageButton(const QString& name, QRect geometry, Icons::PanelButton image, const QString& hint)
{
    auto* button = new ImageButton(this);
    button->setObjectName(name);
    button->setGeometry(geometry);
    button->setAutoRaise(true);
    button->setIcon(Icons::panelButton(image));
    // The icon is 8 pixels smaller each way, which leaves a 4-pixel margin on every side.
    button->setIconSize(geometry.size() - QSize(8, 8));
    button->setToolTip(hint);
    button->setAccessibleName(hint); // the image alone says nothing to a screen reader
    return button;
}

void Panel::showStoredText(QLineEdit* field, const QString& text, int typingLimit)
{
    // QLineEdit cuts setText down to maxLength, so the limit rises to the stored text's length:
    // with a limit of 30 and a stored value of 42 characters, maxLength becomes 42 and nothing is
    // lost.
    field->setMaxLength(std::max<qsizetype>(typingLimit, text.size()));
    field->setText(text);
}

QPushButton* Panel::addButton(QWidget* parent, const QString& name, QRect geometry, const QString& text)
{
    auto* button = new QPushButton(text, parent);
    button->setObjectName(name);
    button->setGeometry(geometry);
    // A QPushButton presses on Enter only while autoDefault is on, so plain buttons answer to the
    // mouse and Space alone.
    button->setAutoDefault(false);
    return button;
}

QPushButton* Panel::addDeleteButton(QWidget* parent, const QString& name, QRect geometry)
{
    QPushButton* button = addButton(parent, name, geometry, QStringLiteral("Töröl"));
    QFont bold = button->font();
    bold.setBold(true);
    button->setFont(bold);
    QPalette maroon = button->palette();
    // Only the Active and Inactive groups turn maroon, so a disabled button keeps the palette's
    // disabled text colour.
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive})
        maroon.setColor(group, QPalette::ButtonText, QColor(128, 0, 0));
    button->setPalette(maroon);
    // Unlike addButton's buttons, Enter presses the delete button.
    button->setAutoDefault(true);
    return button;
}

BevelPanel::BevelPanel(const QString& objectName, QRect geometry, QWidget* parent)
    : QFrame(parent)
{
    setObjectName(objectName);
    // Without an auto-filled background, the parent shows through inside the bevels.
    setGeometry(geometry);
}

void BevelPanel::paintEvent(QPaintEvent*)
{
    paintBevels(this);
}
