#pragma once

#include "generator/GeneratorSettings.h"

#include <QWidget>

class QCheckBox;
class QLineEdit;
class QSpinBox;

// The generator's choices beside the length and the three classes: symbols from a set the
// user edits, leaving out look-alike characters, at least one of each chosen kind, and
// passphrases of a number of words with a separator. Part of the generator's group in
// Options.
class GeneratorChoices : public QWidget
{
    Q_OBJECT
public:
    GeneratorChoices(QWidget *parent, const GeneratorSettings &shown);

    // Writes the choices into the settings.
    void Store(GeneratorSettings &settings) const;
    // The last of its fields in the Tab order.
    QWidget *LastField() const;

private:
    void FollowSwitches();

    QCheckBox *m_useSymbols;        // objectName "useSymbols"
    QLineEdit *m_symbols;           // objectName "symbols"
    QCheckBox *m_excludeLookAlikes; // objectName "excludeLookAlikes"
    QCheckBox *m_eachClass;         // objectName "eachClass"
    QCheckBox *m_passphrase;        // objectName "passphrase"
    QSpinBox *m_wordCount;          // objectName "wordCount"
    QLineEdit *m_wordSeparator;     // objectName "wordSeparator"
};
