#pragma once
// D3DX effects: parameters, samplers and techniques of passes, in the project's own text format
// (resources/effects/FORMAT.md), compiled to GLSL programs of the device.
#include "platform/d3dx9core.h"
#include "platform/d3dx9math.h"

// Parameters and techniques are addressed by name.
using D3DXHANDLE = LPCSTR;

struct D3DXMACRO {
    LPCSTR Name;
    LPCSTR Definition;
};
struct ID3DXInclude;
struct ID3DXEffectPool;
using LPD3DXINCLUDE = ID3DXInclude*;
using LPD3DXEFFECTPOOL = ID3DXEffectPool*;

struct ID3DXEffect : IUnknown {
    virtual HRESULT SetFloat(D3DXHANDLE parameter, FLOAT value) = 0;
    virtual HRESULT SetVector(D3DXHANDLE parameter, const D3DXVECTOR4* value) = 0;
    virtual HRESULT SetMatrix(D3DXHANDLE parameter, const D3DXMATRIX* value) = 0;
    virtual HRESULT SetMatrixArray(D3DXHANDLE parameter, const D3DXMATRIX* values, UINT count) = 0;
    virtual HRESULT SetTexture(D3DXHANDLE parameter, LPDIRECT3DBASETEXTURE9 texture) = 0;
    // An unknown name fails and leaves the current technique selected.
    virtual HRESULT SetTechnique(D3DXHANDLE technique) = 0;
    // Saves every device state the technique's passes change; End restores them.
    virtual HRESULT Begin(UINT* passes, DWORD flags) = 0;
    virtual HRESULT BeginPass(UINT pass) = 0;
    // The older name of BeginPass; the pass stays active until the next Pass or End.
    virtual HRESULT Pass(UINT pass) = 0;
    // Values set during a pass reach the next draw by themselves; this only keeps the API.
    virtual HRESULT CommitChanges() = 0;
    virtual HRESULT EndPass() = 0;
    virtual HRESULT End() = 0;
    virtual HRESULT OnLostDevice() = 0;
    virtual HRESULT OnResetDevice() = 0;

protected:
    ~ID3DXEffect() = default;
};
using LPD3DXEFFECT = ID3DXEffect*;

// On a malformed effect: D3DXERR_INVALIDDATA, no effect, and (when `errors` is given) a buffer
// holding the zero-terminated message with the line it concerns.
HRESULT D3DXCreateEffect(LPDIRECT3DDEVICE9 device, LPCVOID data, UINT size, const D3DXMACRO* defines,
                         LPD3DXINCLUDE include, DWORD flags, LPD3DXEFFECTPOOL pool, LPD3DXEFFECT* effect,
                         LPD3DXBUFFER* errors);
