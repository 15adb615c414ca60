#include "scene/force_list.h"

void ForceList::PushFront(std::unique_ptr<ForceField> field) {
    if (!field) return;
    if (head) {
        head->prev = field.get();
        field->next = std::move(head);
    }
    head = std::move(field);
}

D3DXVECTOR3 ForceList::SumAt(const D3DXVECTOR3& point) const {
    D3DXVECTOR3 sum{0.0f, 0.0f, 0.0f};
    for (const ForceField* field = head.get(); field; field = field->Next()) sum += field->ForceAt(point);
    return sum;
}
