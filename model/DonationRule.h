#pragma once

#include "model/Records.h"

#include <QDate>
#include <QList>

// The national rule for whole blood: a donor may give again 56 days after
// the last time (men at most five, women at most four times in 365 days).
// Drives at one location closer than that split its donors, so a drive
// within 56 days of another at the same location is asked about.
constexpr int wholeBloodIntervalDays = 56;

// The appointment's date from its stored texts; invalid when they are not one.
QDate DonationDate(const Donation& donation);

// Another appointment at the same location that a new or changed one
// clashes with: one the same day whose times overlap it, or one fewer than
// 56 days before or after it (on another day).
enum class Conflict { None, Overlap, Within56Days };
Conflict ConflictBetween(const Donation& mine, const Donation& other);

// The conflicts among others (at any location), in their order.
QList<Donation> ConflictsOf(const Donation& mine, const QList<Donation>& others);

// Two appointments stored alike (every field, the id included).
bool SameDonation(const Donation& a, const Donation& b);
