#include "views/NodeDrag.h"

#include <QMimeData>

namespace {

// One drag at a time: a drag runs its own event loop until it is dropped or cancelled.
NodeDrag &Current()
{
    static NodeDrag drag;
    return drag;
}

} // namespace

QMimeData *BeginNodeDrag(NodeDrag drag)
{
    Current() = std::move(drag);
    auto *data = new QMimeData;
    data->setData(kNodeDragMimeType, QByteArray());
    return data;
}

const NodeDrag *DraggedNodes(const QMimeData *data)
{
    if (!data || !data->hasFormat(kNodeDragMimeType) || Current().nodes.isEmpty())
        return nullptr;
    return &Current();
}

void EndNodeDrag()
{
    Current() = NodeDrag();
}
