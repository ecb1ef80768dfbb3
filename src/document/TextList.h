#pragma once

#include <QString>

#include <memory>

// A growable array of owned texts: capacity starts at 10 and grows by 10.
class TextList
{
public:
    static constexpr int kGrowth = 10;

    TextList();
    virtual ~TextList();
    TextList(const TextList &) = delete;
    TextList &operator=(const TextList &) = delete;

    void Append(const QString &text);
    // A copy of the text at index; an empty text out of range.
    QString CopyAt(int index) const;
    // Frees all texts and the storage; the next append grows it to 10 slots.
    void Clear();
    int Count() const { return m_count; }
    int Capacity() const { return m_capacity; }

private:
    std::unique_ptr<QString[]> m_storage;
    int m_capacity = 0;
    int m_count = 0;
};
