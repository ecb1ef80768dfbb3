#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

// A downloaded list of breached passwords in its SHA-1 form: one "HASH:COUNT" line per
// password, the 40 hexadecimal digits of the hash sorted in ascending order. A password is
// looked up by binary search in the mapped file, so only the pages the search touches are
// read; nothing is ever sent anywhere.
class BreachList
{
public:
    enum class Error { None, CannotOpen, NotAList };

    explicit BreachList(const QString &path);
    ~BreachList();
    BreachList(const BreachList &) = delete;
    BreachList &operator=(const BreachList &) = delete;

    // Opens and maps the file and checks that its first line is a hash and a count.
    [[nodiscard]] Error Open();
    // The user's sentence for the error Open gave.
    [[nodiscard]] QString ErrorText(Error error) const;

    // How often the list says the password was seen in breaches; 0 when it is not listed.
    [[nodiscard]] qint64 Count(const QString &password) const;
    // The same for the 40 hexadecimal digits of a SHA-1 hash, in either letter case.
    [[nodiscard]] qint64 CountOfHash(const QByteArray &hexHash) const;

    // The SHA-1 hash of the password's UTF-8 text in upper-case hexadecimal, as the list
    // writes it.
    [[nodiscard]] static QByteArray HashText(const QString &password);

private:
    qint64 LineStartFrom(qint64 position) const;
    int CompareHashAt(qint64 lineStart, const QByteArray &hexHash) const;
    qint64 CountAt(qint64 lineStart) const;

    QFile m_file;
    const char *m_data = nullptr;
    qint64 m_size = 0;
};
