/*
 * Checks a drive against others at the same location: the same day with overlapping times, or
 * another day fewer than 56 days away. DonationDate builds the date from the stored year, month
 * and day texts. ConflictBetween judges one pair, ConflictsOf filters a list with it, and
 * SameDonation compares the stored fields.
 */
#include "model/DonationRule.h"

#include "model/TimeText.h"

#include <cstdlib>

QDate DonationDate(const Donation& donation)
{
    // toInt gives 0 for text that is not a number, so such a row's date is invalid and it never
    // conflicts.
    return QDate(donation.ev.toInt(), donation.honap.toInt(), donation.nap.toInt());
}

Conflict ConflictBetween(const Donation& mine, const Donation& other)
{
    // An id of 0 never counts as the same row, so two rows with id 0 are still compared.
    if (other.id == mine.id && mine.id != 0)
        return Conflict::None; // a changed row never clashes with itself
    if (other.helyszin_kod != mine.helyszin_kod)
        return Conflict::None;
    const QDate day = DonationDate(mine);
    const QDate otherDay = DonationDate(other);
    if (!day.isValid() || !otherDay.isValid())
        return Conflict::None;
    // The distance counts in either direction: 55 days apart gives Within56Days, 56 days gives
    // None.
    const qint64 apart = std::llabs(day.daysTo(otherDay));
    // On the same day the dates alone do not decide; only overlapping times make it a clash.
    if (apart == 0)
        return TimesOverlap(mine.kezdes, mine.befejezes, other.kezdes, other.befejezes) ? Conflict::Overlap
                                                                                        : Conflict::None;
    return apart < wholeBloodIntervalDays ? Conflict::Within56Days : Conflict::None;
}

QList<Donation> ConflictsOf(const Donation& mine, const QList<Donation>& others)
{
    QList<Donation> conflicts;
    for (const Donation& other : others) {
        if (ConflictBetween(mine, other) != Conflict::None)
            conflicts << other;
    }
    return conflicts;
}

bool SameDonation(const Donation& a, const Donation& b)
{
    return a.id == b.id && a.ev == b.ev && a.honap == b.honap && a.nap == b.nap && a.kezdes == b.kezdes
        && a.befejezes == b.befejezes && a.helyszin_kod == b.helyszin_kod;
}
