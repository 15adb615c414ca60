#pragma once
// A force of the water at a point of space. The fields of the scene form one chain in a ForceList:
// every field owns the one after it.
#include <memory>
#include <span>

#include "platform/d3dx9math.h"

class ForceField {
public:
    ForceField() = default;
    ForceField(const ForceField&) = delete;
    ForceField& operator=(const ForceField&) = delete;
    // Fields are always destroyed through ForceField pointers; destroying one destroys the rest of
    // the chain after it.
    virtual ~ForceField() = default;

    D3DXVECTOR3 ForceAt(const D3DXVECTOR3& point) const;
    // Adds the force at each point to the sum of the same index. Fields are sampled at thousands of
    // points a frame, so they work on a whole batch in one call.
    virtual void AddForcesAt(std::span<const D3DXVECTOR3> points, std::span<D3DXVECTOR3> sums) const = 0;

    ForceField* Next() const { return next.get(); }
    ForceField* Prev() const { return prev; }

private:
    friend class ForceList;
    std::unique_ptr<ForceField> next;
    ForceField* prev = nullptr;
};
