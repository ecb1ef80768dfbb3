#pragma once

class SafeView;

// Replaces every password that may be changed automatically, after a question, and
// reports the counts.
void ChangeAllPasswordsCommand(SafeView &views);
// Replaces the password of the card that is the tree's current item, after a question.
void ChangeCardPasswordCommand(SafeView &views);
