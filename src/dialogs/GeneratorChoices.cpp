/*
 * Shows part of the generator settings as widgets and writes them back on request. The constructor
 * fills the widgets from the settings passed in and keeps no reference to them, so edits stay in
 * the widgets until Store copies them into the settings the caller names. FollowSwitches ties the
 * editable state of three fields to two check boxes, but Store reads disabled fields as well.
 */
#include "dialogs/GeneratorChoices.h"

#include "resources/HealthTexts.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {

QCheckBox *MakeBox(QWidget *parent, const QString &text, const char *name, bool on)
{
    auto *box = new QCheckBox(text, parent);
    box->setObjectName(QLatin1String(name));
    // The state is set before the constructor connects anything, so no slot runs while later
    // members are still unset.
    box->setChecked(on);
    return box;
}

// A field with its label in a form row; the label's text names the field for screen readers.
void AddRow(QFormLayout *form, const QString &text, QWidget *field)
{
    auto *label = new QLabel(text, field->parentWidget());
    label->setBuddy(field);
    field->setAccessibleName(text);
    form->addRow(label, field);
}

} // namespace

GeneratorChoices::GeneratorChoices(QWidget *parent, const GeneratorSettings &shown)
    : QWidget(parent)
    , m_useSymbols(MakeBox(this, Texts::kUseSymbols, "useSymbols", shown.useSymbols))
    , m_symbols(new QLineEdit(shown.symbols, this))
    , m_excludeLookAlikes(
          MakeBox(this, Texts::kExcludeLookAlikes, "excludeLookAlikes", shown.excludeLookAlikes))
    , m_eachClass(MakeBox(this, Texts::kEachClass, "eachClass", shown.eachClass))
    , m_passphrase(MakeBox(this, Texts::kMakePassphrases, "passphrase",
                           shown.kind == GeneratorKind::Passphrase))
    , m_wordCount(new QSpinBox(this))
    , m_wordSeparator(new QLineEdit(shown.wordSeparator, this))
{
    setObjectName(QStringLiteral("generatorChoices"));
    m_symbols->setObjectName(QStringLiteral("symbols"));
    m_wordCount->setObjectName(QStringLiteral("wordCount"));
    // The range comes before the value, because a spin box clamps a new value to the range it has
    // at that moment, 0 to 99 at first.
    m_wordCount->setRange(int(GeneratorSettings::kMinimumWordCount),
                          int(GeneratorSettings::kMaximumWordCount));
    m_wordCount->setValue(int(shown.wordCount));
    m_wordSeparator->setObjectName(QStringLiteral("wordSeparator"));
    // A separator already longer than the limit is cut here, and Store then writes the shortened
    // one.
    m_wordSeparator->setMaxLength(GeneratorSettings::kMaximumSeparatorLength);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(m_useSymbols);
    auto *symbolsForm = new QFormLayout;
    AddRow(symbolsForm, Texts::kSymbolsLabel, m_symbols);
    column->addLayout(symbolsForm);
    column->addWidget(m_excludeLookAlikes);
    column->addWidget(m_eachClass);
    column->addWidget(m_passphrase);
    auto *wordsForm = new QFormLayout;
    AddRow(wordsForm, Texts::kWordCountLabel, m_wordCount);
    AddRow(wordsForm, Texts::kWordSeparatorLabel, m_wordSeparator);
    column->addLayout(wordsForm);

    connect(m_useSymbols, &QCheckBox::toggled, this, &GeneratorChoices::FollowSwitches);
    connect(m_passphrase, &QCheckBox::toggled, this, &GeneratorChoices::FollowSwitches);
    // The boxes got their state before the connections existed, so the first enabled state has to
    // be set by hand.
    FollowSwitches();
}

void GeneratorChoices::FollowSwitches()
{
    // The fields of a choice that is off stay visible, so the user sees what turning it on
    // gives, but cannot be edited.
    m_symbols->setEnabled(m_useSymbols->isChecked());
    m_wordCount->setEnabled(m_passphrase->isChecked());
    m_wordSeparator->setEnabled(m_passphrase->isChecked());
}

void GeneratorChoices::Store(GeneratorSettings &settings) const
{
    settings.useSymbols = m_useSymbols->isChecked();
    // A set emptied by mistake falls back to the usual symbols rather than to none.
    const QString symbols = GeneratorSettings::UsableSymbols(m_symbols->text());
    // A text of which UsableSymbols leaves nothing counts as empty too, even while symbols are
    // switched off.
    settings.symbols = symbols.isEmpty() ? GeneratorSettings::kDefaultSymbols : symbols;
    settings.excludeLookAlikes = m_excludeLookAlikes->isChecked();
    settings.eachClass = m_eachClass->isChecked();
    settings.kind
        = m_passphrase->isChecked() ? GeneratorKind::Passphrase : GeneratorKind::Characters;
    // The count and separator are stored in either mode, so they survive a switch to plain
    // characters.
    settings.wordCount = quint32(m_wordCount->value());
    settings.wordSeparator = m_wordSeparator->text();
}

// Qt's default Tab order follows creation, and members are created in declaration order, so a
// field added after the separator must be returned here instead.
QWidget *GeneratorChoices::LastField() const
{
    return m_wordSeparator;
}
