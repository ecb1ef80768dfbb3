// Three arbitrary texts as the copy two others started from and the two copies of a safe:
// merging and comparing them must end with a safe that reads back, and a copy compared or
// merged with itself must come back as it was.
#include "FuzzSupport.h"

#include "document/SafeDiff.h"
#include "document/SafeMerge.h"

#include <algorithm>
#include <array>

namespace {

// The input cut at its first two zero bytes: the base, ours and theirs, as UTF-8.
std::array<SafeDocument, 3> Copies(const uint8_t *data, size_t size)
{
    const QByteArray input = FuzzBytes(data, size);
    std::array<SafeDocument, 3> copies;
    qsizetype start = 0;
    for (SafeDocument &copy : copies) {
        qsizetype end = input.indexOf('\0', start);
        if (end < 0)
            end = input.size();
        static_cast<void>(SafeDocument::ParseUtf8(input.mid(start, end - start), &copy));
        start = std::min(end + 1, input.size());
    }
    return copies;
}

void CheckSelf(const SafeDocument &document)
{
    if (!DiffSafes(document, document).empty())
        FuzzFail("a copy differs from itself");
    if (MergeSafes(document, document, document).document.XmlUtf8() != document.XmlUtf8())
        FuzzFail("a copy merged three-way with itself changed");
    if (MergeSafes({}, document, document).document.XmlUtf8() != document.XmlUtf8())
        FuzzFail("a copy merged two-way with itself changed");
}

void CheckReadsBack(const MergeResult &merged)
{
    SafeDocument reopened;
    if (SafeDocument::ParseUtf8(merged.document.XmlUtf8(), &reopened) != DomCode::Ok)
        FuzzFail("a merged safe does not read back");
    static_cast<void>(merged.report.Text());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const auto [base, ours, theirs] = Copies(data, size);
    if (ours.IsNull() || theirs.IsNull())
        return 0;
    CheckSelf(ours);
    CheckReadsBack(MergeSafes(base, ours, theirs));
    CheckReadsBack(MergeSafes({}, ours, theirs));
    static_cast<void>(DiffSafes(ours, theirs));
    return 0;
}
