#pragma once

#include "document/CardSearch.h"
#include "document/NodeHandle.h"

#include <string>
#include <vector>

// The categories and cards below Cards as the tree shows them, in document order, with the
// text a search looks through, folded once: a category's name and description, a card's
// with its values. The secret values are kept apart and read only once a search may look
// into them. Built once for each version of the safe, so a search is one pass over the
// folded text however many cards the safe holds.
class SearchIndex
{
public:
    struct Entry
    {
        NodeHandle node;
        // Entry numbers; -1 for none. Entries below Cards have no parent.
        int parent = -1;
        int firstChild = -1;
        int nextSibling = -1;
        bool isCard = false;
    };

    SearchIndex() = default;
    SearchIndex(const SearchIndex &) = delete;
    SearchIndex &operator=(const SearchIndex &) = delete;
    ~SearchIndex() { Clear(); }

    // Reads every category and card below `cards` (an element with a Name; a card's
    // children are its values); a null node gives an empty index.
    void Build(const NodeHandle &cards);
    // Forgets everything; the copies of the safe's text are overwritten first.
    void Clear();
    [[nodiscard]] bool IsBuilt() const { return m_built; }

    const std::vector<Entry> &Entries() const { return m_entries; }
    // The first entry below Cards; -1 for a safe without categories and cards.
    int FirstTopLevel() const { return m_entries.empty() ? -1 : 0; }

    // For each entry, whether its own text holds the searched text without regard to
    // letter case: a category's name or description, a card's or one of its values (a
    // secret one only when the search includes them). All false for an empty search.
    [[nodiscard]] std::vector<char> OwnMatches(const CardSearch &search);

private:
    void AddCard(const pugi::xml_node &card);
    void BuildSecrets();

    bool m_built = false;
    bool m_secretsBuilt = false;
    std::vector<Entry> m_entries;
    // Each entry's folded texts, each ending in a zero byte, from its start offset to the
    // next entry's.
    std::string m_text;
    std::vector<size_t> m_textStart;
    std::string m_secrets;
    std::vector<size_t> m_secretStart;
};
