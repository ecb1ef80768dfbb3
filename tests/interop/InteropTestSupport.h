#pragma once

#include "document/DocumentAccess.h"
#include "document/NodeList.h"
#include "document/Schema.h"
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

using Values = QList<QPair<QString, QString>>;

// The child of a category (or of the cards) of that name; a null handle when there is none.
inline NodeHandle ChildNamed(const NodeHandle &parent, const QString &name)
{
    const NodeList children = parent.Children();
    for (int index = 0; index < children.Count(); ++index) {
        if (NameOf(children.Item(index)) == name)
            return children.Item(index);
    }
    return {};
}

inline QStringList ChildNames(const NodeHandle &parent)
{
    QStringList names;
    const NodeList children = parent.Children();
    for (int index = 0; index < children.Count(); ++index)
        names.append(NameOf(children.Item(index)));
    return names;
}

// The card of that name anywhere below `parent`.
inline NodeHandle FindCard(const NodeHandle &parent, const QString &name)
{
    const NodeList children = parent.Children();
    for (int index = 0; index < children.Count(); ++index) {
        const NodeHandle child = children.Item(index);
        if (IsCard(child) && NameOf(child) == name)
            return child;
        if (!IsCard(child)) {
            if (const NodeHandle found = FindCard(child, name); !found.IsNull())
                return found;
        }
    }
    return {};
}

// A card's values, name and text, in their order.
inline Values CardValues(const NodeHandle &card)
{
    Values values;
    const NodeList children = card.Children();
    for (int index = 0; index < children.Count(); ++index)
        values.append({NameOf(children.Item(index)), children.Item(index).Text()});
    return values;
}

// The text of the card's first value of that name.
inline QString ValueOf(const NodeHandle &card, const QString &name)
{
    for (const auto &[valueName, text] : CardValues(card)) {
        if (valueName == name)
            return text;
    }
    return {};
}

// A fixture read into a safe, its attachments named for `attachmentFolder`.
inline KdbxImport ImportFixture(const QString &file, const QString &keyFile = QString(),
                                const QString &attachmentFolder = QStringLiteral("attachments"))
{
    KdbxRead read = ImportKeePassFile(Fixture(file), FixtureKey(keyFile), attachmentFolder);
    if (read.error != KdbxError::None)
        qFatal("%s does not read", qPrintable(file));
    return std::move(read.import);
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
