/*
 * Builds a month's drives as iCalendar text with libical and writes it through ExportFile::save.
 * document() owns the VCALENDAR through a unique_ptr that frees it on every exit, adds a
 * Europe/Budapest VTIMEZONE cut to the month's year before it, and one VEVENT per drive whose
 * start and end carry that zone's TZID. The serialized text is copied into a QByteArray before the
 * calendar is freed.
 */
#include "export/IcsCalendar.h"

#include "export/ExportError.h"
#include "export/ExportFile.h"

#include <libical/ical.h>

#include <memory>

namespace IcsCalendar {
namespace {

constexpr const char* zoneName = "Europe/Budapest";

// Freeing the calendar frees every component added to it, so only the root is held by Component;
// events and the zone are handed over with icalcomponent_add_component.
struct ComponentFree {
    void operator()(icalcomponent* component) const { icalcomponent_free(component); }
};
using Component = std::unique_ptr<icalcomponent, ComponentFree>;

// A wall-clock time of the zone: floating, its TZID parameter says which.
icalproperty* zoned(icalproperty* property, QDate date, const QString& time)
{
    // Times are "HH:mm"; seconds stay at the null time's zero.
    const QTime clock = QTime::fromString(time, QStringLiteral("HH:mm"));
    icaltimetype at = icaltime_null_time();
    at.year = date.year();
    at.month = date.month();
    at.day = date.day();
    at.hour = clock.hour();
    at.minute = clock.minute();
    at.is_date = 0;
    icalproperty_set_value(property, icalvalue_new_datetime(at));
    // The same plain name timeZone() sets as the VTIMEZONE's TZID, so each time points at that
    // zone.
    icalproperty_add_parameter(property, icalparameter_new_tzid(zoneName));
    return property;
}

// The zone's rules from the year before the month on, named plainly.
icalcomponent* timeZone(int year)
{
    icaltimezone* zone = icaltimezone_get_builtin_timezone(zoneName);
    if (!zone)
        throw ExportError(QStringLiteral("A naptárfájlhoz hiányzik az Europe/Budapest időzóna leírása."));
    // A clone, since the built-in zone's component belongs to libical; the calendar takes over the
    // clone.
    icalcomponent* component = icalcomponent_new_clone(icaltimezone_get_component(zone));
    icaltimetype from = icaltime_null_time();
    from.year = year - 1;
    from.month = 1;
    from.day = 1;
    from.is_date = 0;
    from.zone = icaltimezone_get_utc_timezone();
    // Keeps the rules from January 1 of the year before, in UTC. Example: year 2026 keeps them
    // from 2025-01-01 on.
    icaltimezone_truncate_vtimezone(component, from, icaltime_null_time(), 0);
    icalproperty* tzid = icalcomponent_get_first_property(component, ICAL_TZID_PROPERTY);
    // Sets the TZID to the plain zone name, matching the TZID parameters zoned() writes.
    icalproperty_set_tzid(tzid, zoneName);
    return component;
}

} // namespace

QByteArray uid(quint8 county, qint32 id)
{
    return QByteArrayLiteral("kelmir-") + QByteArray::number(county) + '-' + QByteArray::number(id)
        + QByteArrayLiteral("@veradas.hu.invalid");
}

QByteArray document(const QList<ScheduledDrive>& drives, quint8 county, int year, const QDateTime& stamp)
{
    const Component calendar(icalcomponent_new(ICAL_VCALENDAR_COMPONENT));
    icalcomponent_add_property(calendar.get(), icalproperty_new_prodid("-//Kelmir//Véradási időpontok//HU"));
    icalcomponent_add_property(calendar.get(), icalproperty_new_version("2.0"));
    icalcomponent_add_property(calendar.get(), icalproperty_new_calscale("GREGORIAN"));
    icalcomponent_add_component(calendar.get(), timeZone(year));
    // One DTSTAMP in UTC, computed once and shared by every event.
    const icaltimetype stamped =
        icaltime_from_timet_with_zone(stamp.toSecsSinceEpoch(), 0, icaltimezone_get_utc_timezone());
    for (const ScheduledDrive& drive : drives) {
        icalcomponent* event = icalcomponent_new(ICAL_VEVENT_COMPONENT);
        icalcomponent_add_property(event, icalproperty_new_uid(uid(county, drive.id).constData()));
        icalcomponent_add_property(event, icalproperty_new_dtstamp(stamped));
        icalcomponent_add_property(event, zoned(icalproperty_new(ICAL_DTSTART_PROPERTY), drive.date, drive.start));
        icalcomponent_add_property(event, zoned(icalproperty_new(ICAL_DTEND_PROPERTY), drive.date, drive.end));
        icalcomponent_add_property(event,
                                   icalproperty_new_summary(
                                       (QStringLiteral("Véradás – ") + drive.helyszin).toUtf8().constData()));
        icalcomponent_add_property(event,
                                   icalproperty_new_location((QString::number(drive.irsz) + u' ' + drive.telepules
                                                              + QStringLiteral(", ") + drive.cim)
                                                                 .toUtf8()
                                                                 .constData()));
        icalcomponent_add_component(calendar.get(), event);
    }
    // The text belongs to libical's ring buffer: copied at once.
    return QByteArray(icalcomponent_as_ical_string(calendar.get()));
}

void writeFile(const QString& path, const QByteArray& document)
{
    ExportFile::save(path, document);
}

} // namespace IcsCalendar
