/*
 * Builds the field chain front first and sums every field's forces over batches of points.
 */
#include "scene/force_list.h"

#include <algorithm>

void ForceList::PushFront(std::unique_ptr<ForceField> field) {
    if (!field) return;
    if (head) {
        // The old head links back to the new one; the new head's prev stays null.
        head->prev = field.get();
        field->next = std::move(head);
    }
    head = std::move(field);
}

D3DXVECTOR3 ForceList::SumAt(const D3DXVECTOR3& point) const {
    // Left unset here; the batch overload zero-fills it.
    D3DXVECTOR3 sum;
    SumAt({&point, 1}, {&sum, 1});
    return sum;
}

void ForceList::SumAt(std::span<const D3DXVECTOR3> points, std::span<D3DXVECTOR3> sums) const {
    std::fill(sums.begin(), sums.end(), D3DXVECTOR3(0.0f, 0.0f, 0.0f));
    for (const ForceField* field = head.get(); field; field = field->Next()) field->AddForcesAt(points, sums);
}
