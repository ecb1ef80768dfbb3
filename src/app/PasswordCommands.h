#pragma once

struct AppState;

// Replaces every password that may be changed automatically, after a question, and
// reports the counts.
void ChangeAllPasswordsCommand(AppState &state);
// Replaces the password of the card that is the tree's current item, after a question.
void ChangeCardPasswordCommand(AppState &state);
