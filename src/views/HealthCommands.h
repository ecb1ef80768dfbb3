#pragma once

class SafeView;

// Tools > Password Report...: the report of every password of the open safe, looked up in
// the breached passwords list of Options when one is set; the card the user goes to from
// it becomes the tree's current item.
void PasswordReportCommand(SafeView &views);
// Password History... of the tree's current card: its old passwords by date, and Restore,
// which makes the chosen one the card's password again as one undoable step.
void PasswordHistoryCommand(SafeView &views);
