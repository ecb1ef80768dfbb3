#pragma once

#include "document/EditStep.h"
#include "document/SafeDocument.h"

#include <QString>

#include <memory>

// Records every change made to a safe's document while it lives into one EditStep with
// the given name: whatever the node operations change (AppendChild, RemoveChild,
// SetAttribute, SetText) between its making and Finish becomes one undoable step, however
// many parts the command has. An edit begun while another one records into the same
// document joins that one: its changes become part of the outer step.
class DocumentEdit
{
public:
    DocumentEdit(const SafeDocument &document, const QString &name);
    ~DocumentEdit();
    DocumentEdit(const DocumentEdit &) = delete;
    DocumentEdit &operator=(const DocumentEdit &) = delete;

    // Whether this edit records (false when it joined an outer one, or without a safe).
    bool IsRecording() const { return m_step != nullptr; }

    // Stops recording and gives the step; null when nothing changed or the changes went
    // into an outer edit.
    [[nodiscard]] std::unique_ptr<EditStep> Finish();

private:
    void Stop();

    std::shared_ptr<DocumentData> m_document;
    std::unique_ptr<EditStep> m_step;
};
