#pragma once

#include "store/MonthSchedule.h"

// A month's drives as county newspapers and websites print them, a line
// each in the order given:
//
//   Fonyód, Fonyód Művelődési Ház (Ady Endre utca 17.) október 20. 13:30 - 17:30
//
// A settlement, institution or address holding right-to-left text is
// isolated, so it never turns the line around it.
namespace PressText {

QString line(const ScheduledDrive& drive);
// Every line, each ended by a line break.
QString text(const QList<ScheduledDrive>& drives);
// The text as a UTF-8 file at path, as ExportFile writes. Throws ExportError.
void writeFile(const QString& path, const QString& text);

} // namespace PressText
