#pragma once

#include "resources/CommandIds.h"

class SafeView;

// The Edit menu's Cut, Copy and Paste: on the selected values while the value list has
// the focus, otherwise on the tree's current item. Only while editing is on.
void RunEditMenuCommand(SafeView &views, CommandId command);
