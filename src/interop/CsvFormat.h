#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// One record of a CSV file: its fields in order.
using CsvRecord = QStringList;

// The records as CSV text: every field in double quotes with a quote written twice, the
// fields joined by commas, each record ended by a line break. Fields may hold line breaks.
QString CsvText(const QList<CsvRecord> &records);
// One record of that text, with its line break.
QString CsvLine(const CsvRecord &record);

enum class CsvError { None, OpenQuote, StrayQuote };

// The records of a CSV text, or where it is not CSV.
struct [[nodiscard]] CsvParse
{
    CsvError error = CsvError::None;
    int record = 0; // 1 for the first record, where the error was found
    QList<CsvRecord> records;
};

// Reads CSV text: fields quoted or not, records ended by "\n" or "\r\n" outside quotes, a
// byte-order mark and empty lines left out.
CsvParse ParseCsv(const QString &text);
