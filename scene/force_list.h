#pragma once
// The force fields of the scene, shared by the particles and the tentacles. The list owns its head
// and each field owns the next, so the list owns the whole chain.
#include <memory>
#include <span>

#include "scene/force_field.h"

class ForceList {
public:
    ForceList() = default;
    ForceList(const ForceList&) = delete;
    ForceList& operator=(const ForceList&) = delete;

    // The field becomes the new head; a null field is ignored.
    void PushFront(std::unique_ptr<ForceField> field);
    // Summed from the most recently pushed field to the first; zero for an empty list.
    D3DXVECTOR3 SumAt(const D3DXVECTOR3& point) const;
    // The same for every point of a batch, much cheaper per point than one call each (a strand's
    // eight joints in one call, say); `sums` has as many entries as `points` and is apart from them.
    void SumAt(std::span<const D3DXVECTOR3> points, std::span<D3DXVECTOR3> sums) const;

    ForceField* Head() const { return head.get(); }

private:
    std::unique_ptr<ForceField> head;
};
