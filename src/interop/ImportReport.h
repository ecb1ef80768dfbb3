#pragma once

#include <QString>
#include <QStringList>

// What an import brought in and everything it did not carry, for the user to read before
// (or after) the safe is written.
class ImportReport
{
public:
    void CountCard() { ++m_cards; }
    void CountCategory() { ++m_categories; }
    int Cards() const { return m_cards; }
    int Categories() const { return m_categories; }
    // The entries of the other program's Recycle Bin, left out.
    void CountRecycled(int entries) { m_recycled += entries; }
    int Recycled() const { return m_recycled; }

    // A line about something carried in another form (attachments written out).
    void AddNote(const QString &line) { m_notes.append(line); }
    // A line about something left out.
    void AddLeftOut(const QString &line) { m_leftOut.append(line); }
    const QStringList &Notes() const { return m_notes; }
    const QStringList &LeftOut() const { return m_leftOut; }

    // The whole report, one line each: the counts, the notes, then what was left out.
    QString Text() const;

private:
    int m_cards = 0;
    int m_categories = 0;
    int m_recycled = 0;
    QStringList m_notes;
    QStringList m_leftOut;
};
