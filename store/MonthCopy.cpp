/*
 * Copies one month of a county's appointments into another month and reports what happened to
 * each. CopyMonth works inside one Transaction: it checks that the target month is empty, reads
 * the source month, sends every copy that has a target day through a single runEach, then reads
 * the copies back for the ScheduleChange. markDrivesWithin56Days then marks each copy's drives
 * within the interval. Both functions use the same index i in outcome.appointments and in the
 * locations list. Returning before commit leaves nothing written.
 */
#include "store/MonthCopy.h"

#include "model/Calendar.h"
#include "model/DonationRule.h"
#include "model/Months.h"
#include "store/Connection.h"
#include "store/Sql.h"
#include "store/Transaction.h"

#include <algorithm>
#include <cstdlib>

int MonthCopyOutcome::copiedCount() const
{
    // Only appointments that were actually written count; those left out for any reason are
    // skipped.
    return int(std::count_if(appointments.cbegin(), appointments.cend(), [](const CopiedAppointment& appointment) {
        return appointment.leftOut == CopiedAppointment::LeftOut::No;
    }));
}

namespace {

// For each copy, the other drives at its location fewer than 56 days away,
// the other copies included.
void markDrivesWithin56Days(Connection& connection, MonthCopyOutcome& outcome, const QList<qint32>& locations, int year,
                            int month)
{
    // The ids are integers, so they are joined into the IN list as plain numbers instead of being
    // bound one by one.
    QStringList copied;
    for (qsizetype i = 0; i < outcome.appointments.size(); ++i) {
        if (outcome.appointments[i].leftOut == CopiedAppointment::LeftOut::No)
            copied << QString::number(locations[i]);
    }
    // When every appointment was left out, there is nothing to mark and no statement is run.
    if (copied.isEmpty())
        return;
    // The window runs from the first day minus wholeBloodIntervalDays to the last day plus it. For
    // a 30-day month the end is first.addDays(29 + interval). Dates compare as yyyyMMdd text
    // against ev || honap || nap, which works because honap and nap are stored as two-digit text.
    const QDate first(year, month, 1);
    auto stamp = [](QDate date) { return date.toString(QStringLiteral("yyyyMMdd")); };
    const QList<Donation> near = donationsFrom(
        connection.select(QStringLiteral(
                              "SELECT %1 FROM at_veradasok WHERE helyszin_kod IN (%2) AND ev || honap || nap BETWEEN "
                              ":vtol AND :vig;")
                              .arg(QLatin1String(Sql::donationColumns), copied.join(QStringLiteral(", "))),
                          {{"vtol", stamp(first.addDays(-wholeBloodIntervalDays))},
                           {"vig", stamp(first.addDays(first.daysInMonth() - 1 + wholeBloodIntervalDays))}}));
    for (qsizetype i = 0; i < outcome.appointments.size(); ++i) {
        CopiedAppointment& appointment = outcome.appointments[i];
        if (appointment.leftOut != CopiedAppointment::LeftOut::No)
            continue;
        for (const Donation& other : near) {
            const QDate day = DonationDate(other);
            // The distance in days counts either way, so drives before and after the copy are both
            // caught.
            const qint64 apart = std::abs(appointment.target.daysTo(day));
            // A distance of 0 leaves out the copy itself and any drive on the same day. The limit
            // is strict, so a drive exactly one interval away is not listed.
            if (other.helyszin_kod == locations[i] && apart > 0 && apart < wholeBloodIntervalDays
                && !appointment.within56Days.contains(day))
                appointment.within56Days << day;
        }
        // The same drive cannot be added twice, and sorting puts the days in date order.
        std::sort(appointment.within56Days.begin(), appointment.within56Days.end());
    }
}

} // namespace

MonthCopyOutcome CopyMonth(Connection& connection, quint8 county, int fromYear, int fromMonth, int toYear, int toMonth)
{
    MonthCopyOutcome outcome;
    // The write lock is taken first: another program cannot fill the target
    // month between the look and the copy.
    Transaction transaction(connection);
    // The count is taken inside the transaction, after the write lock has been taken.
    const Rows target = connection.select(Sql::lines({"SELECT COUNT(*) AS n", Sql::donationsFrom, Sql::monthOfCounty}),
                                          {{"vev", QString::number(toYear)},
                                           {"vhonap", TwoDigitText(toMonth)},
                                           {"vmegye_kod", qint32(county)}});
    // Returning here ends the transaction without commit, so the target month stays untouched.
    if (target.integer(0, u"n") > 0) {
        outcome.targetHeldAppointments = true;
        return outcome;
    }
    // The sort by day, start, settlement and place fixes the order of outcome.appointments and
    // therefore of the report.
    const Rows source = connection.select(
        Sql::lines(
            {"SELECT at_veradasok.nap, at_veradasok.kezdes, at_veradasok.befejezes, at_veradasok.helyszin_kod, "
             "at_helyszinek.deleted, at_telepulesek.telepules, at_helyszinek.helyszin",
             Sql::donationsFrom, Sql::monthOfCounty,
             "ORDER BY at_veradasok.nap, at_veradasok.kezdes, at_telepulesek.telepules, at_helyszinek.helyszin;"}),
        {{"vev", QString::number(fromYear)}, {"vhonap", TwoDigitText(fromMonth)}, {"vmegye_kod", qint32(county)}});
    std::vector<ValueList> inserts;
    // It gets one entry per source row, including rows left out, so it stays index-aligned with
    // outcome.appointments.
    QList<qint32> locations; // of each appointment, in order
    for (const Rows::Row& row : source) {
        locations << row.integer(u"helyszin_kod");
        CopiedAppointment appointment;
        appointment.source = QDate(fromYear, fromMonth, row.integer(u"nap"));
        appointment.kezdes = row.text(u"kezdes");
        appointment.befejezes = row.text(u"befejezes");
        appointment.place = row.text(u"telepules") + QStringLiteral(" - ") + row.text(u"helyszin");
        appointment.target = SameWeekdayIn(appointment.source, toYear, toMonth);
        // A withdrawn location is checked first. An appointment that is both withdrawn and without
        // a target day is reported as LocationWithdrawn.
        if (row.integer(u"deleted") != 0)
            appointment.leftOut = CopiedAppointment::LeftOut::LocationWithdrawn;
        else if (!appointment.target.isValid())
            appointment.leftOut = CopiedAppointment::LeftOut::NoSuchDay;
        else
            inserts.push_back(valueList({{"vev", QString::number(toYear)},
                                         {"vhonap", TwoDigitText(toMonth)},
                                         {"vnap", TwoDigitText(appointment.target.day())},
                                         {"vkezdes", appointment.kezdes},
                                         {"vbefejezes", appointment.befejezes},
                                         {"vhelyszin_kod", row.integer(u"helyszin_kod")}}));
        if (appointment.leftOut != CopiedAppointment::LeftOut::No)
            appointment.target = QDate();
        outcome.appointments.append(appointment);
    }
    // When inserts is empty, runEach receives no rows.
    connection.runEach(Sql::insertDonation(), inserts);
    // The month held none of the county's appointments: all it holds now are the copies.
    outcome.change.added = donationsFrom(connection.select(
        QStringLiteral("SELECT %1 FROM at_veradasok WHERE id IN (SELECT at_veradasok.id\n").arg(Sql::donationColumns)
            + Sql::lines({Sql::donationsFrom, Sql::monthOfCounty}) + QStringLiteral(");"),
        {{"vev", QString::number(toYear)}, {"vhonap", TwoDigitText(toMonth)}, {"vmegye_kod", qint32(county)}}));
    // This runs after the inserts, so each copy also finds the other copies at its location in the
    // target month.
    markDrivesWithin56Days(connection, outcome, locations, toYear, toMonth);
    transaction.commit();
    return outcome;
}
