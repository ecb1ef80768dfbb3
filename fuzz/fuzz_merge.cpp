// Two hostile copies of a safe, and a third as the copy both started from, merged: the
// input is split at its NUL bytes (no XML text holds one) into ours, theirs and, when
// there, the base. The merge must not fail on any documents, its result must be a safe
// that opens and saves as itself, and it must be the same on every run.
#include "FuzzSupport.h"

#include "document/SafeMerge.h"

namespace {

SafeDocument Parsed(const QByteArray &text)
{
    SafeDocument document;
    if (SafeDocument::ParseUtf8(text, &document) != DomCode::Ok)
        return {};
    return document;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QList<QByteArray> pieces = FuzzBytes(data, size).split('\0');
    if (pieces.size() < 2)
        return 0;
    const SafeDocument ours = Parsed(pieces.at(0));
    const SafeDocument theirs = Parsed(pieces.at(1));
    if (ours.IsNull() || theirs.IsNull())
        return 0;
    const SafeDocument base = pieces.size() > 2 ? Parsed(pieces.at(2)) : SafeDocument();
    const MergeResult merged = MergeSafes(base, ours, theirs);
    if (merged.document.IsNull())
        return 0; // memory ran out
    const QByteArray text = merged.document.XmlUtf8();
    if (MergeSafes(base, ours, theirs).document.XmlUtf8() != text)
        FuzzFail("the same copies merge into another safe on the second run");
    ExerciseDocument(merged.document);
    return 0;
}
