#pragma once

#include <QString>

// The engines, the system and the TLS library say what went wrong in
// English ("database is locked", "Permission denied", "certificate has
// expired"). Where a message holds such words, a Hungarian sentence that
// says what they mean for the user goes first and the original words follow
// in parentheses, for whoever helps:
//
//   "Egy másik munkaállomás vagy program éppen használja az adatokat; próbáld
//    újra néhány másodperc múlva. (database is locked)"
//
// A message without known words, or one that says it already, stays as it is.
QString withHungarianCause(const QString& text);
