#pragma once

#include "document/FragmentBuffer.h"

struct Workspace;

// The commands of the tree's context menus. Each works on the tree's current item,
// changes the document first, recording the change as one undoable step of the session,
// then updates the tree in place and refreshes the value list where what it shows changed.
void AddCategory(Workspace &views);
void AddCard(Workspace &views);
void EditCategory(Workspace &views);
void EditCard(Workspace &views);
void DeleteTreeItem(Workspace &views);
void CopyTreeItem(Workspace &views, FragmentKind kind);
void PasteIntoCategory(Workspace &views);
void PasteIntoCard(Workspace &views);
void AddValue(Workspace &views);
