#pragma once

class QPainter;

// The drawings of the command toolbar's buttons, on the 16 x 16 grid of every picture.
namespace CommandPictures {
// A floppy disk: Save.
void DrawDisk(QPainter &p);
// A closed padlock: Lock Safe.
void DrawPadlock(QPainter &p);
// A card with a green plus: Add Card.
void DrawNewCard(QPainter &p);
// A person's head and shoulders: Copy Login.
void DrawPerson(QPainter &p);
// A key before a sheet: Copy Password.
void DrawCopiedKey(QPainter &p);
// A die showing five: Generate Password.
void DrawDie(QPainter &p);
} // namespace CommandPictures
