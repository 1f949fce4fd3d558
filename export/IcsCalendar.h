#pragma once

#include "store/MonthSchedule.h"

#include <QByteArray>
#include <QDateTime>

// A month's drives as an iCalendar file (RFC 5545), written by libical: a
// VCALENDAR with PRODID and VERSION 2.0, the VTIMEZONE of Europe/Budapest
// (from libical's zone data, from the year before the month on), and a
// VEVENT per drive: DTSTART and DTEND in that zone, SUMMARY "Véradás –
// <institution>", LOCATION "<postcode> <settlement>, <address>", DTSTAMP,
// and a UID made of the county and the appointment's id, so that a
// calendar importing the file again updates its events instead of doubling
// them. Lines end in CRLF and are folded at 75 octets; texts are escaped
// as the RFC says.
namespace IcsCalendar {

QByteArray document(const QList<ScheduledDrive>& drives, quint8 county, int year, const QDateTime& stamp);
// "kelmir-<county>-<id>@veradas.hu.invalid"
QByteArray uid(quint8 county, qint32 id);
// The document as the file at path, as ExportFile writes. Throws ExportError.
void writeFile(const QString& path, const QByteArray& document);

} // namespace IcsCalendar
