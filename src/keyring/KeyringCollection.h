#pragma once

#include "document/NodeHandle.h"

#include <QByteArray>
#include <QHash>
#include <QMap>
#include <QString>

#include <unordered_map>
#include <vector>

class SafeSession;

using SecretAttributes = QMap<QString, QString>;

// The keyring's one collection: the cards of one category of the open safe. A card is an
// item; its name is the item's label, its "Password" value the secret and its other values
// the attributes. Every change is one undoable step of the safe. Items get numbers for this
// run that stay with their cards.
class KeyringCollection
{
public:
    KeyringCollection(SafeSession &session, const QString &categoryName);

    // Whether a safe is open and not locked: only then are the cards read.
    bool IsReadable() const;
    std::vector<NodeHandle> Cards() const;
    // The cards holding all the attributes with these texts.
    std::vector<NodeHandle> Search(const SecretAttributes &attributes) const;

    static QString LabelOf(const NodeHandle &card);
    static SecretAttributes AttributesOf(const NodeHandle &card);
    static QByteArray SecretOf(const NodeHandle &card);

    struct Stored
    {
        NodeHandle card; // null when the safe could not be changed
        bool created = false;
    };
    // A new card, or with `replace` the first one with the same attributes given the label
    // and secret. The category is made on first use.
    Stored Store(const QString &label, const SecretAttributes &attributes, const QByteArray &secret,
                 bool replace);
    bool SetSecret(const NodeHandle &card, const QByteArray &secret);
    bool SetLabel(const NodeHandle &card, const QString &label);
    bool SetAttributes(const NodeHandle &card, const SecretAttributes &attributes);
    bool Delete(const NodeHandle &card);

    quint64 IdOf(const NodeHandle &card);
    // The card of the number while it is still in the category; null otherwise.
    NodeHandle CardOf(quint64 id) const;

private:
    NodeHandle Category() const;
    NodeHandle CategoryMadeIfNeeded();
    bool WriteValues(NodeHandle card, const SecretAttributes &attributes, const QByteArray *secret);

    SafeSession &m_session;
    QString m_categoryName;
    std::unordered_map<const void *, quint64> m_ids;
    QHash<quint64, NodeHandle> m_cards;
    quint64 m_nextId = 1;
};
