#pragma once

#include "interop/CsvFormat.h"

#include <QList>
#include <QString>

// One value of a card: its name and text.
struct NamedValue
{
    QString name;
    QString text;
    bool operator==(const NamedValue &other) const = default;
};

// The header of the CSV layout KeePassXC reads and writes, and its column count.
const CsvRecord &CsvHeader();

// The record of one card. Title is the card's name; Username, Password, URL and Notes
// hold its first "Login" (else "User Name"), "Password", "URL" and "Note". When the card
// holds more than those, or they would come back in another order or name, Notes gets a
// block after the note listing every value in order, so RecordValues gives them all back.
CsvRecord CardRecord(const QString &group, const QString &name, const QList<NamedValue> &values);

// The values of a card read from a record: from the values block of its Notes when there
// is one, else "Login", "Password", "URL" and "Note" from the columns that are not empty.
QList<NamedValue> RecordValues(const CsvRecord &record);

// The columns of a record.
enum CsvField { Group = 0, Title = 1, Username = 2, Password = 3, Url = 4, Notes = 5, Totp = 6 };
