#pragma once

#include "model/LocationYear.h"

class Connection;

// Every live location of the county, and a withdrawn one only when it had a
// drive in the year, with its drives: one statement, whatever the history
// (a server is asked once). In no particular order. Throws DatabaseError.
QList<LocationYear> LoadYearOverview(Connection& connection, quint8 county, int year);
