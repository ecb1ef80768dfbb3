#pragma once

#include "document/MergeReport.h"

#include <QString>

#include <pugixml.hpp>

#include <vector>

// What a merge did to one attribute of an element.
struct AttributeMerge
{
    MergeChange change = MergeChange::Changed;
    QString name;
    ConflictReason reason = ConflictReason::None;
};

// Merges the attributes of an element other than its Name, which matched it, and its
// description, which has its own rule: a change, addition or removal made in one copy
// since the base is taken; where both changed one attribute, or without a base where
// they differ, the merged copy keeps its own. An attribute only one copy holds is kept
// in a two-way merge. Gives what was done, in the order of the attributes.
std::vector<AttributeMerge> MergeOtherAttributes(const pugi::xml_node &base, pugi::xml_node merged,
                                                 const pugi::xml_node &theirs);
