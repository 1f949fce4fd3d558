#pragma once

#include <QString>

#include <initializer_list>

// The statements' texts as the program writes them: lines joined by line
// breaks, sent exactly as written, and the fragments several statements
// share, written once.
namespace Sql {

// "line1\nline2\n…"
QString lines(std::initializer_list<const char*> utf8Lines);

// The county's live locations with their settlements: the SELECT, its join
// and its WHERE (the location list and the appointment editor's choices).
QString liveLocationsOf(quint8 county);

// A new appointment from :vev, :vhonap, :vnap, :vkezdes, :vbefejezes and
// :vhelyszin_kod (the editor's save and the copy of a month).
QString insertDonation();

// The months that hold an appointment of the county (:vmegye_kod), as
// ev and honap, in chronological order.
QString countyMonths();

// Every location of the county (:vmegye_kod) with its last drive up to the
// end of the year (:vev, as utolso "YYYYMMDD") and its drives of the year
// (honap, nap; NULL without one), a live location also without drives, a
// withdrawn one only with: a row per drive, ordered by location.
QString yearOverview();

// A month's appointments of the county in the export's form (:vmegye the
// county's name, :vev, :vhonap, :vmegye_kod): datum, idopont, megye, irsz,
// varos, helyszin, cim, in day, start, settlement and address order. The
// export table is filled from it; what was sent is compared with it.
QString monthExportRows();

// A month's appointments of the county (:vev, :vhonap, :vmegye_kod) with
// their ids and places, in day, start, settlement and address order.
QString monthSchedule();

// An appointment of at_veradasok read whole (donationsFrom reads it).
// Unqualified, as a RETURNING clause takes them.
constexpr const char* donationColumns = "id, ev, honap, nap, kezdes, befejezes, helyszin_kod";

// An appointment with its location and settlement, and the appointments of
// one month (:vev, :vhonap) in one county (:vmegye_kod).
constexpr const char* donationsFrom = "FROM (at_veradasok INNER JOIN at_helyszinek ON at_veradasok.helyszin_kod = "
                                      "at_helyszinek.id) INNER JOIN at_telepulesek ON at_helyszinek.telepules_kod = "
                                      "at_telepulesek.id";
constexpr const char* monthOfCounty = "WHERE (((at_veradasok.ev)=:vev) AND ((at_veradasok.honap)=:vhonap) AND "
                                      "((at_telepulesek.megye_kod)=:vmegye_kod))";

} // namespace Sql
