#pragma once

#include "document/FragmentBuffer.h"

class SafeView;

// The commands of the tree's context menus. Each works on the tree's current item,
// changes the document first, recording the change as one undoable step of the session,
// then updates the tree in place and refreshes the value list where what it shows changed.
void AddCategory(SafeView &views);
void AddCard(SafeView &views);
void EditCategory(SafeView &views);
void EditCard(SafeView &views);
void DeleteTreeItem(SafeView &views);
void CopyTreeItem(SafeView &views, FragmentKind kind);
void PasteIntoCategory(SafeView &views);
void PasteIntoCard(SafeView &views);
void AddValue(SafeView &views);
