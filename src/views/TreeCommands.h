#pragma once

#include "document/FragmentBuffer.h"

struct Workspace;

// The commands of the tree's context menus. Each works on the tree's current item,
// changes the document first, recording the change as one undoable step of the session,
// then updates the tree in place and refreshes the value list where what it shows changed.
void AddCategory(Workspace &state);
void AddCard(Workspace &state);
void EditCategory(Workspace &state);
void EditCard(Workspace &state);
void DeleteTreeItem(Workspace &state);
void CopyTreeItem(Workspace &state, FragmentKind kind);
void PasteIntoCategory(Workspace &state);
void PasteIntoCard(Workspace &state);
void AddValue(Workspace &state);
