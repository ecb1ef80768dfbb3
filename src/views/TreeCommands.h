#pragma once

#include "document/FragmentBuffer.h"

struct AppState;

// The commands of the tree's context menus. Each works on the tree's current item,
// changes the document first, then updates the tree in place, marks the safe changed and
// refreshes the value list where what it shows changed.
void AddCategory(AppState &state);
void AddCard(AppState &state);
void EditCategory(AppState &state);
void EditCard(AppState &state);
void DeleteTreeItem(AppState &state);
void CopyTreeItem(AppState &state, FragmentKind kind);
void PasteIntoCategory(AppState &state);
void PasteIntoCard(AppState &state);
void AddValue(AppState &state);
