/*
 * Presents the cards of one named category as keyring items and reads them from the session's
 * document on each call instead of keeping a copy of their contents. Lookups start from Category,
 * which gives a null handle while the safe is closed or locked. Changes are made inside a
 * SessionEdit, and values are written through WriteValues. IdOf gives a card a number that CardOf
 * turns back into the card, provided it still lies in the category.
 */
#include "keyring/KeyringCollection.h"

#include "document/DocumentAccess.h"
#include "document/ExactUtf8.h"
#include "document/Schema.h"
#include "keyring/KeyringTexts.h"
#include "session/SafeSession.h"
#include "session/SessionEdit.h"

KeyringCollection::KeyringCollection(SafeSession &session, const QString &categoryName)
    : m_session(session)
    , m_categoryName(categoryName)
{}

bool KeyringCollection::IsReadable() const
{
    return m_session.IsOpen() && !m_session.IsLocked();
}

NodeHandle KeyringCollection::Category() const
{
    if (!IsReadable())
        return {};
    // A card that happens to have the category's name is passed over; among categories of that
    // name the first one shown is used.
    for (const ShownChild &child : ShownChildren(CardsElement(m_session.Document())))
        if (!IsCard(child.node) && child.name == m_categoryName)
            return child.node;
    return {};
}

NodeHandle KeyringCollection::CategoryMadeIfNeeded()
{
    NodeHandle category = Category();
    // A null category has two causes, and only a readable safe that lacks it may go on to make
    // one.
    if (!category.IsNull() || !IsReadable())
        return category;
    NodeHandle cards = CardsElement(m_session.Document());
    NodeHandle made = NewCategory(m_session.Document(), m_categoryName, QString());
    if (cards.IsNull() || made.IsNull())
        return {};
    return cards.AppendChild(made);
}

std::vector<NodeHandle> KeyringCollection::Cards() const
{
    std::vector<NodeHandle> cards;
    for (const ShownChild &child : ShownChildren(Category()))
        if (IsCard(child.node))
            cards.push_back(child.node);
    return cards;
}

// A card may have more attributes than were asked for and still match, and an empty set matches
// every card.
std::vector<NodeHandle> KeyringCollection::Search(const SecretAttributes &attributes) const
{
    std::vector<NodeHandle> found;
    for (const NodeHandle &card : Cards()) {
        bool matches = true;
        for (auto it = attributes.begin(); matches && it != attributes.end(); ++it) {
            const NodeHandle value = FindCardValue(card, it.key());
            // Asking for the password value as an attribute matches no card, even with the right
            // text, so the secret takes no part in searches.
            matches = !value.IsNull() && it.key() != Schema::kPasswordValue
                      && value.Text() == it.value();
        }
        if (matches)
            found.push_back(card);
    }
    return found;
}

QString KeyringCollection::LabelOf(const NodeHandle &card)
{
    return NameOf(card);
}

SecretAttributes KeyringCollection::AttributesOf(const NodeHandle &card)
{
    SecretAttributes attributes;
    for (const NodeHandle &value : CardValueNodes(card)) {
        const QString name = NameOf(value);
        // Of several values with the same name the first is reported. The secret is left out,
        // which lets Store compare the result with the attributes it was given.
        if (!name.isEmpty() && name != Schema::kPasswordValue && !attributes.contains(name))
            attributes.insert(name, value.Text());
    }
    return attributes;
}

QByteArray KeyringCollection::SecretOf(const NodeHandle &card)
{
    return CardValueText(card, Schema::kPasswordValue).toUtf8();
}

// Adds and changes values but removes none; SetAttributes does the removing first. A null `secret`
// leaves the password value alone, while an empty one is written as empty text.
bool KeyringCollection::WriteValues(NodeHandle card, const SecretAttributes &attributes,
                                    const QByteArray *secret)
{
    const SafeDocument &document = m_session.Document();
    for (auto it = attributes.begin(); it != attributes.end(); ++it) {
        // An attribute cannot stand in for the secret, nor can a value be without a name.
        if (it.key().isEmpty() || it.key() == Schema::kPasswordValue)
            continue;
        NodeHandle value = FindCardValue(card, it.key());
        if (value.IsNull()) {
            if (card.AppendChild(NewValue(document, it.key(), it.value())).IsNull())
                return false;
        } else if (value.Text() != it.value() && value.SetText(it.value()) != DomCode::Ok) {
            return false;
        }
    }
    if (!secret)
        return true;
    // A secret that starts with a byte order mark keeps it.
    const QString text = TextFromUtf8(*secret);
    NodeHandle value = FindCardValue(card, Schema::kPasswordValue);
    if (value.IsNull())
        return !card.AppendChild(NewValue(document, Schema::kPasswordValue, text)).IsNull();
    return value.Text() == text || value.SetText(text) == DomCode::Ok;
}

KeyringCollection::Stored KeyringCollection::Store(const QString &label,
                                                   const SecretAttributes &attributes,
                                                   const QByteArray &secret, bool replace)
{
    if (!IsReadable())
        return {};
    // Spans the whole call, so a category made on the way belongs to the same edit as the card.
    // SetLabel and SetSecret open theirs inside it.
    SessionEdit edit(m_session, KeyringTexts::kStoreStep);
    if (replace) {
        for (const NodeHandle &card : Search(attributes)) {
            // Search also returns cards with further attributes: for {a: 1} it finds a card with
            // {a: 1, b: 2}, which is a different item and must not be overwritten.
            if (AttributesOf(card) != attributes)
                continue;
            if (!SetLabel(card, label) || !SetSecret(card, secret))
                return {};
            return {card, false};
        }
    }
    NodeHandle category = CategoryMadeIfNeeded();
    if (category.IsNull())
        return {};
    NodeHandle card = m_session.Document().NewElement(Schema::kCardElement);
    if (card.IsNull() || card.SetAttribute(Schema::kNameAttribute, label) != DomCode::Ok)
        return {};
    // The values are written through the handle that AppendChild returns, with the card already in
    // its category.
    card = category.AppendChild(card);
    if (card.IsNull() || !WriteValues(card, attributes, &secret))
        return {};
    return {card, true};
}

bool KeyringCollection::SetSecret(const NodeHandle &card, const QByteArray &secret)
{
    SessionEdit edit(m_session, KeyringTexts::kChangeStep);
    // With no attributes the loop in WriteValues does nothing, so the secret alone is written.
    return WriteValues(card, {}, &secret);
}

bool KeyringCollection::SetLabel(const NodeHandle &card, const QString &label)
{
    // An unchanged label succeeds before an edit is opened.
    if (LabelOf(card) == label)
        return true;
    SessionEdit edit(m_session, KeyringTexts::kChangeStep);
    // The handle is const here, so the name is set through a copy that refers to the same node.
    return NodeHandle(card).SetAttribute(Schema::kNameAttribute, label) == DomCode::Ok;
}

// Makes the card's attributes exactly the given ones. A card with a, b and a password that is
// given b and c loses a, has b updated, gains c and keeps its password.
bool KeyringCollection::SetAttributes(const NodeHandle &card, const SecretAttributes &attributes)
{
    SessionEdit edit(m_session, KeyringTexts::kChangeStep);
    NodeHandle target = card;
    for (const NodeHandle &value : CardValueNodes(card)) {
        const QString name = NameOf(value);
        if (name != Schema::kPasswordValue && !attributes.contains(name)
            && target.RemoveChild(value) != DomCode::Ok)
            return false;
    }
    return WriteValues(target, attributes, nullptr);
}

bool KeyringCollection::Delete(const NodeHandle &card)
{
    NodeHandle category = card.Parent();
    // Refuses cards that have been moved elsewhere, and any card while the safe is closed or
    // locked. The null test comes first so that a card without a parent cannot equal a missing
    // category.
    if (category.IsNull() || !(category == Category()))
        return false;
    SessionEdit edit(m_session, KeyringTexts::kDeleteStep);
    return category.RemoveChild(card) == DomCode::Ok;
}

quint64 KeyringCollection::IdOf(const NodeHandle &card)
{
    // The address of the underlying node is the same for every handle to it, so a card met again
    // through a new handle keeps its number. Numbers start at 1, so 0 is not handed out.
    const void *key = card.Raw().internal_object();
    auto found = m_ids.find(key);
    if (found != m_ids.end())
        return found->second;
    const quint64 id = m_nextId++;
    m_ids.emplace(key, id);
    m_cards.insert(id, card);
    return id;
}

NodeHandle KeyringCollection::CardOf(quint64 id) const
{
    const NodeHandle card = m_cards.value(id);
    // An unknown number yields a null handle. Readability is tested before the parent, so the node
    // is not followed while the safe is closed or locked.
    if (card.IsNull() || !IsReadable() || !(card.Parent() == Category()))
        return {};
    return card;
}
