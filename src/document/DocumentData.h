#pragma once

#include "security/SecretMemory.h"

#include <QByteArray>

#include <pugixml.hpp>

class EditStep;

// What the handles of one safe document share: the parsed tree, the text it was parsed
// from in place, and the holder element that keeps removed and not yet attached nodes
// alive. The holder sits after the root element at document level and never appears in
// the document's XML text. While a DocumentEdit records, every change lands in its step.
struct DocumentData
{
    // The parsed text holds every value of the safe; the nodes' own strings are wiped by
    // the document's allocator (SafeDocument.cpp).
    ~DocumentData() { WipeBytes(buffer); }

    QByteArray buffer; // pugixml's strings point into it; must outlive `document`
    pugi::xml_document document;
    pugi::xml_node holder;
    // How many levels of elements lay below the root element when the text was parsed,
    // counted by the parse's own look at every element.
    int parsedNesting = 0;
    EditStep *recording = nullptr;
};
