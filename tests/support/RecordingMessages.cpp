/*
 * Records each box before whileShown runs; Ok-only boxes answer Ok without touching the script,
 * others take the next scripted answer, or No.
 */
#include "support/RecordingMessages.h"

UserMessages::Answer RecordingMessages::show(const QString& text, const QString& caption, Icon icon, Buttons buttons,
                                             const QString& details)
{
    boxes.append({text, caption, icon, buttons, details});
    if (whileShown)
        whileShown(boxes.last());
    if (buttons == Buttons::Ok)
        return Answer::Ok;
    return m_script.isEmpty() ? Answer::No : m_script.takeFirst();
}

QStringList RecordingMessages::captions() const
{
    QStringList result;
    for (const Box& box : boxes)
        result << box.caption;
    return result;
}
