/*
 * Keeps texts in one heap array and, when it is full, moves them into one ten slots larger before
 * adding the next.
 */
#include "document/TextList.h"

#include <utility>

TextList::TextList()
    : m_storage(std::make_unique<QString[]>(kGrowth))
    , m_capacity(kGrowth)
{}

TextList::~TextList() = default;

void TextList::Append(const QString &text)
{
    if (m_count == m_capacity) {
        const int capacity = m_capacity + kGrowth;
        auto storage = std::make_unique<QString[]>(static_cast<size_t>(capacity));
        for (int i = 0; i < m_count; ++i)
            storage[i] = std::move(m_storage[i]);
        m_storage = std::move(storage);
        m_capacity = capacity;
    }
    m_storage[m_count] = text;
    ++m_count;
}

QString TextList::CopyAt(int index) const
{
    if (index < 0 || index >= m_count)
        return {};
    return m_storage[index];
}

void TextList::Clear()
{
    // Zeroing both numbers along with the array makes the next Append find the list full and
    // allocate before it writes.
    m_storage.reset();
    m_capacity = 0;
    m_count = 0;
}
