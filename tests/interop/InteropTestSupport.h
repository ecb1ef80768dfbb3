#pragma once

#include "interop/KeePassFile.h"

#include <QFile>
#include <QString>
#include <QTest>

namespace InteropTest {

inline QString FixturePath(const QString &name)
{
    return QStringLiteral(COFFREL_SOURCE_DIR "/tests/data/kdbx/") + name;
}

inline QByteArray Fixture(const QString &name)
{
    QFile file(FixturePath(name));
    if (!file.open(QIODevice::ReadOnly))
        qFatal("missing fixture %s", qPrintable(name));
    return file.readAll();
}

// The key of a fixture: the password "pw" and, when named, a key file.
inline KdbxKey FixtureKey(const QString &keyFile = QString())
{
    KdbxKey key(QStringLiteral("pw"));
    if (!keyFile.isEmpty() && !key.AddKeyFile(Fixture(keyFile)))
        qFatal("bad key file %s", qPrintable(keyFile));
    return key;
}

inline const KdbxGroup *FindGroup(const KdbxGroup &group, const QString &name)
{
    for (const KdbxGroup &child : group.groups) {
        if (child.name == name)
            return &child;
    }
    return nullptr;
}

inline const KdbxEntry *FindEntry(const KdbxGroup &group, const QString &title)
{
    for (const KdbxEntry &entry : group.entries) {
        if (entry.Field(KdbxFieldName::kTitle) == title)
            return &entry;
    }
    return nullptr;
}

// Writes keep the tests quick: the least Argon2 the format allows for.
inline KdbxWriteParameters QuickParameters()
{
    KdbxWriteParameters parameters;
    parameters.argon2MemoryKiB = 1024;
    parameters.argon2Iterations = 2;
    parameters.argon2Lanes = 1;
    return parameters;
}

} // namespace InteropTest
