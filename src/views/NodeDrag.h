#pragma once

#include "document/FragmentBuffer.h"
#include "document/NodeHandle.h"

#include <QList>
#include <QString>

class QMimeData;

// What is being dragged inside the window: categories, cards or values of the open safe.
// The nodes stay in the program: the drag data other programs could read says only that
// something of Coffrel's is dragged, never a name or a value.
struct NodeDrag
{
    FragmentKind kind = FragmentKind::None;
    QList<NodeHandle> nodes;
};

inline const QString kNodeDragMimeType = QStringLiteral("application/x-coffrel-nodes");

// Remembers the drag and gives the data for QDrag; the drag is forgotten again by EndNodeDrag.
QMimeData *BeginNodeDrag(NodeDrag drag);
// The drag that the data stands for; null when it is not one of this program's drags.
const NodeDrag *DraggedNodes(const QMimeData *data);
void EndNodeDrag();
