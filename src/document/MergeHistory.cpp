/*
 * Tells which of two copies of a card has the newer password by looking for each copy's current
 * password among the other's old ones. DecidedBy then limits that answer to the values that follow
 * the password. KeptCopyKey and KeptCopies build a set in which a value kept by an earlier merge
 * can be looked up by name and text.
 */
#include "document/MergeHistory.h"

#include "document/Schema.h"

namespace {

constexpr char kValueElement[] = "Value";

std::string Utf8(const QString &text)
{
    return text.toStdString();
}

// Only occurrence 1 matches, so a repeat of the same name in a card is not taken for the password.
bool IsValueNamed(const ItemKey &key, const std::string &name)
{
    return key.IsElement() && key.element == kValueElement && key.occurrence == 1
           && key.name == name;
}

// Whether a card holds an "OldPassword: " value whose text is `password`.
bool HistoryHolds(const std::vector<KeyedChild> &values, const std::string &password)
{
    static const std::string prefix = Utf8(Schema::kOldPasswordPrefix);
    for (const KeyedChild &value : values) {
        if (value.key.IsElement() && value.key.element == kValueElement
            && value.key.name.starts_with(prefix) && TextOf(value.node) == password) {
            return true;
        }
    }
    return false;
}

pugi::xml_node PasswordValue(const std::vector<KeyedChild> &values)
{
    static const std::string password = Utf8(Schema::kPasswordValue);
    for (const KeyedChild &value : values) {
        if (IsValueNamed(value.key, password))
            return value.node;
    }
    return {};
}

} // namespace

Newer NewerByHistory(const std::vector<KeyedChild> &ours, const std::vector<KeyedChild> &theirs)
{
    const pugi::xml_node oursPassword = PasswordValue(ours);
    const pugi::xml_node theirsPassword = PasswordValue(theirs);
    if (!oursPassword || !theirsPassword)
        return Newer::Unknown;
    const std::string oursText = TextOf(oursPassword);
    const std::string theirsText = TextOf(theirsPassword);
    // Equal passwords say nothing about age, even when a history holds that text too.
    if (oursText == theirsText)
        return Newer::Unknown;
    // With "a" in ours and "b" in theirs, an old "a" in theirs means "b" replaced it, so theirs is
    // newer. This check runs first and wins if both histories match.
    if (HistoryHolds(theirs, oursText))
        return Newer::Theirs;
    if (HistoryHolds(ours, theirsText))
        return Newer::Ours;
    return Newer::Unknown;
}

Newer DecidedBy(Newer newer, const ItemKey &key)
{
    static const std::string password = Utf8(Schema::kPasswordValue);
    static const std::string actual = Utf8(Schema::kActualPasswordValue);
    if (IsValueNamed(key, password) || IsValueNamed(key, actual))
        return newer;
    return Newer::Unknown;
}

std::string KeptCopyKey(const std::string &name, const std::string &text)
{
    // The null character keeps the parts apart: "ab" with "c" and "a" with "bc" would otherwise
    // give one key.
    return name + '\0' + text;
}

std::unordered_set<std::string> KeptCopies(const std::vector<KeyedChild> &values)
{
    static const std::string suffix = Utf8(Schema::kOtherCopySuffix);
    std::unordered_set<std::string> kept;
    for (const KeyedChild &value : values) {
        // An element of any kind counts here, not only a Value; the name's ending decides.
        if (value.key.IsElement() && value.key.name.ends_with(suffix))
            kept.insert(KeptCopyKey(std::string(value.key.name), TextOf(value.node)));
    }
    return kept;
}
