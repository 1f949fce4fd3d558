"""Reads an iCalendar file with python3-icalendar (an independent parser) and
prints JSON: the calendar's PRODID, VERSION and time zones, each event's UID,
SUMMARY, LOCATION, DTSTAMP and its start and end as ISO times with their UTC
offset and zone, and what a strict reader checks of the lines themselves:
every line ended by CRLF and none longer than 75 octets."""
import json
import sys

from icalendar import Calendar

raw = open(sys.argv[1], "rb").read()
lines = raw.split(b"\r\n")
bare_newlines = raw.replace(b"\r\n", b"").count(b"\n")
overlong = [len(line) for line in lines if len(line) > 75]
calendar = Calendar.from_ical(raw)
events = []
for event in calendar.walk("VEVENT"):
    start, end = event.decoded("DTSTART"), event.decoded("DTEND")
    events.append({"uid": str(event["UID"]), "summary": str(event["SUMMARY"]), "location": str(event["LOCATION"]),
                   "start": start.isoformat(), "end": end.isoformat(),
                   "zone": str(event["DTSTART"].params.get("TZID", "")), "stamp": event.decoded("DTSTAMP").isoformat()})
print(json.dumps({"prodid": str(calendar["PRODID"]), "version": str(calendar["VERSION"]),
                  "zones": [str(zone["TZID"]) for zone in calendar.walk("VTIMEZONE")],
                  "endsWithCrlf": raw.endswith(b"\r\n"), "bareNewlines": bare_newlines, "overlong": overlong,
                  "events": events}, ensure_ascii=False))
