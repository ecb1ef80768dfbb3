/*
 * Builds the XML text of a safe from a seeded number sequence and makes the folder that safes are
 * written to. SafeXml walks the top categories, AppendCategory writes a category's cards and then
 * the categories inside it, and AppendCard writes the values. One Sequence is passed by reference
 * through all of them, so adding, dropping or reordering a single draw changes all the text after
 * it.
 */
#include "BenchSafes.h"

#include "BenchReport.h"

#include <array>
#include <cstdint>

namespace {

// A small linear congruential generator: fixed output for a fixed seed on every platform.
class Sequence
{
public:
    explicit Sequence(uint32_t seed)
        : m_state(seed)
    {}

    // Gives 0 to bound - 1; bound must not be zero. The state wraps at 32 bits, and its low 8 bits
    // are dropped because they repeat after short periods. From seed 0 the state becomes
    // 1013904223, shifted 3960563, so Next(16) gives 3.
    uint32_t Next(uint32_t bound)
    {
        m_state = m_state * 1664525u + 1013904223u;
        return (m_state >> 8) % bound;
    }

private:
    uint32_t m_state;
};

// Which category each category sits in; -1 for one directly below Cards.
constexpr std::array<int, BenchSafes::kCategoryCount> kParent
    = {-1, -1, -1, -1, -1, -1, -1, 0, 1, 7};

const std::array<const char *, BenchSafes::kCategoryCount> kCategoryNames
    = {"Web & mail", "Banks", "Phones",    "Work",    "Home",
       "Travel",     "Cards", "Old sites", "Savings", "Archive é"};

// The first four always come first, so every card has a password that refresh can see.
const std::array<const char *, 15> kValueNames = {"Login",
                                                  "Password",
                                                  "AutoChangePassword",
                                                  "ActualPassword",
                                                  "URL",
                                                  "E-mail",
                                                  "PIN",
                                                  "Account Number",
                                                  "Note",
                                                  "Access Phone#",
                                                  "IMEI/ESN",
                                                  "Security Question",
                                                  "Answer",
                                                  "Expiry Date",
                                                  "Description"};

// Going byte by byte leaves UTF-8 letters whole, since their bytes are all above the ASCII range.
// The quote is escaped because names and descriptions stand in quoted attributes.
void AppendEscaped(QByteArray *xml, const QByteArray &text)
{
    for (const char c : text) {
        switch (c) {
        case '&':
            xml->append("&amp;");
            break;
        case '<':
            xml->append("&lt;");
            break;
        case '>':
            xml->append("&gt;");
            break;
        case '"':
            xml->append("&quot;");
            break;
        default:
            xml->append(c);
        }
    }
}

QByteArray RandomText(Sequence &sequence, int minimum, int maximum)
{
    static const std::array<QByteArray, 8> kRare = {"é", "€", "&", "<", "ü", " ", "\"", "ß"};
    static const QByteArray kPlain
        = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789-_.";
    QByteArray text;
    // Both limits are included: 4 and 28 give 4 + Next(25), so 4 to 28. The length counts
    // characters, not bytes; "€" alone takes three.
    const int length = minimum + int(sequence.Next(uint32_t(maximum - minimum + 1)));
    for (int i = 0; i < length; ++i) {
        if (sequence.Next(16) == 0)
            text.append(kRare[sequence.Next(kRare.size())]);
        else
            text.append(kPlain[sequence.Next(uint32_t(kPlain.size()))]);
    }
    return text;
}

QByteArray ValueText(Sequence &sequence, int valueIndex)
{
    // Indexes 2 and 3 are AutoChangePassword and ActualPassword in kValueNames and must follow its
    // order. They hold "No" about one time in four and in three.
    if (valueIndex == 2)
        return sequence.Next(4) == 0 ? "No" : "Yes";
    if (valueIndex == 3)
        return sequence.Next(3) == 0 ? "No" : "Yes";
    return RandomText(sequence, 4, 28);
}

void AppendCard(QByteArray *xml, Sequence &sequence, int card)
{
    xml->append("<Card Name=\"");
    AppendEscaped(xml, "Card " + QByteArray::number(card) + ' ' + RandomText(sequence, 3, 12));
    xml->append("\">");
    // Gives 6 to 15, and 15 is the size of kValueNames, so the index stays inside it. A card takes
    // the names from the front, without gaps.
    const int valueCount = 6 + int(sequence.Next(10));
    for (int v = 0; v < valueCount; ++v) {
        xml->append("<Value Name=\"");
        AppendEscaped(xml, kValueNames[size_t(v)]);
        xml->append("\">");
        AppendEscaped(xml, ValueText(sequence, v));
        xml->append("</Value>");
    }
    xml->append("</Card>");
}

// Cards go round the categories, so every category gets about a tenth of them.
void AppendCategory(QByteArray *xml, Sequence &sequence, int category, int cardCount)
{
    xml->append("<Category Name=\"");
    AppendEscaped(xml, kCategoryNames[size_t(category)]);
    xml->append("\" Descr=\"");
    AppendEscaped(xml, RandomText(sequence, 0, 40));
    xml->append("\">");
    // Category 3 of a safe with 25 cards gets cards 3, 13 and 23.
    for (int card = category; card < cardCount; card += BenchSafes::kCategoryCount)
        AppendCard(xml, sequence, card);
    for (int child = 0; child < BenchSafes::kCategoryCount; ++child) {
        if (kParent[size_t(child)] == category)
            AppendCategory(xml, sequence, child, cardCount);
    }
    xml->append("</Category>");
}

} // namespace

QByteArray BenchSafes::SafeXml(int cardCount)
{
    // The seed depends on the card count alone, so safes of different sizes differ in their texts
    // too.
    Sequence sequence(uint32_t(cardCount) * 2654435761u);
    QByteArray xml;
    // An estimate that spares repeated regrowth; a longer text still fits, as append grows the
    // array.
    xml.reserve(qsizetype(cardCount) * 520 + 64);
    xml.append("<Wallet Version=\"1.0\"><Cards>");
    for (int category = 0; category < kCategoryCount; ++category) {
        // Nested categories are skipped here because their parent writes them; otherwise they
        // would appear twice.
        if (kParent[size_t(category)] < 0)
            AppendCategory(&xml, sequence, category, cardCount);
    }
    xml.append("</Cards></Wallet>");
    return xml;
}

std::unique_ptr<QTemporaryDir> BenchSafes::MakeFolder()
{
    const QString parent = qEnvironmentVariable("COFFREL_BENCH_DIR");
    // An empty name selects the system's temporary folder. Otherwise a random ending is added to
    // the given name, and the parent folder must already exist. The folder is deleted with the
    // returned object, so the caller keeps it for the whole run.
    auto folder = std::make_unique<QTemporaryDir>(
        parent.isEmpty() ? QString() : parent + QStringLiteral("/coffrel-bench"));
    if (folder->isValid())
        return folder;
    PrintLine(QStringLiteral("FAIL  cannot make a folder for the safes"));
    return nullptr;
}
