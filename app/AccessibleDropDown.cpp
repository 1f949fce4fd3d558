/*
 * Gives every combo box a screen-reader interface of its own. The factory function builds one only
 * for objects whose class name is QComboBox and that are widgets, and returns null for anything
 * else, so Qt uses its usual interface for those. The interface reads the name and value from the
 * box, offers the box's item view as its one child, and makes both the show-menu and press actions
 * open the popup.
 */
#include "app/AccessibleDropDown.h"

#include <QAbstractItemView>
#include <QAccessibleWidget>
#include <QComboBox>

namespace {

class AccessibleDropDown final : public QAccessibleWidget {
public:
    explicit AccessibleDropDown(QComboBox* box)
        : QAccessibleWidget(box, QAccessible::ComboBox)
    {
    }

    QString text(QAccessible::Text kind) const override
    {
        switch (kind) {
        case QAccessible::Name: {
            const QString own = box()->accessibleName();
            // An empty accessible name falls back to the entry shown, so a box with no name set up
            // still says something.
            return own.isEmpty() ? box()->currentText() : own;
        }
        case QAccessible::Value:
            return box()->currentText();
        default:
            return QAccessibleWidget::text(kind);
        }
    }

    // The list of entries, as Qt's own drop-down offers it, so a reader can
    // walk the entries and find the chosen one.
    int childCount() const override { return 1; }
    QAccessibleInterface* child(int index) const override
    {
        // Only index 0 has a child. The view's interface comes from whatever Qt factory serves the
        // view's class.
        return index == 0 ? QAccessible::queryAccessibleInterface(box()->view()) : nullptr;
    }
    int indexOfChild(const QAccessibleInterface* child) const override
    {
        // A null child, or any object other than the box's view, is not a child and gives -1.
        return child && child->object() == box()->view() ? 0 : -1;
    }

    QStringList actionNames() const override
    {
        // The two own actions come first, then the base class's. doAction below matches on the
        // same two names.
        return QStringList{showMenuAction(), pressAction()} + QAccessibleWidget::actionNames();
    }
    void doAction(const QString& action) override
    {
        if (action == showMenuAction() || action == pressAction())
            box()->showPopup();
        else
            QAccessibleWidget::doAction(action);
    }

private:
    QComboBox* box() const { return static_cast<QComboBox*>(widget()); }
};

} // namespace

QAccessibleInterface* accessibleDropDown(const QString& className, QObject* object)
{
    if (className == QLatin1String("QComboBox") && object && object->isWidgetType())
        return new AccessibleDropDown(static_cast<QComboBox*>(object));
    return nullptr;
}
