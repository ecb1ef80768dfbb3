#pragma once

#include "document/DomCode.h"
#include "document/NodeHandle.h"
#include "generator/PasswordGenerator.h"

#include <QString>

#include <span>

// One card template: the name shown in the Card adding dialog, the XML text of a blank
// card, and a summary of its values. The end row has null texts.
struct CardTemplate
{
    const char16_t *name;
    const char16_t *xml;
    const char16_t *summary;
};

// The fifteen templates in the order of the Card adding dialog, then the end row.
extern const CardTemplate CardTemplates[16];
inline constexpr int kCardTemplateCount = 15;

// Whether values of this name hold several lines of text, as the templates mean their
// notes, descriptions and addresses.
[[nodiscard]] bool IsMultiLineValueName(const QString &name);

// The index of the template with this name; -1 when there is none.
int FindCardTemplate(const QString &name);

struct [[nodiscard]] MakeCardResult
{
    DomCode code = DomCode::Failed;
    NodeHandle card;
};

// Builds a card from template `row` named `cardName`, gives its "Password" value a new
// password from `passwords` (called only when the template has such a value) and appends
// it as the last child of `parent`. Nothing is added on failure.
MakeCardResult MakeCardFromTemplate(int row, const QString &cardName, NodeHandle parent,
                                    const PasswordSource &passwords);
