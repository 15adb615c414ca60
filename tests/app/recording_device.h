/*
 * Stands in for the Direct3D device, an effect and a font by turning each call that matters to
 * drawing order into one text entry in a CallLog the caller owns. Every other call gets a fixed
 * answer. All three classes keep only a reference to that log, so a test builds the log first and
 * lets it outlive them, and their entries interleave in call order. Creation and Get calls report
 * E_FAIL, and most other Set calls report D3D_OK without logging. So an expected log names only
 * scenes, clears, render states, draws, effect passes and floats, lost and reset notices, and
 * text.
 */
#pragma once
// A device and an effect that do nothing but write what they are asked into one shared log, so a
// test can check the order of states, scenes, techniques and draws.
#include <string>
#include <vector>

#include "platform/d3d9.h"
#include "platform/d3dx9.h"

using CallLog = std::vector<std::string>;

// Its entries carry no prefix, so a bare "Reset" is the device's own reset, while "body Reset"
// comes from an effect.
class RecordingDevice final : public IDirect3DDevice9 {
public:
    explicit RecordingDevice(CallLog& log_) : log(log_) {}
    int failBeginScene = 0;  // the n-th BeginScene from now fails
    // Returned by Reset after the call is logged, so a test can make a reset fail and still see
    // that it was asked for.
    HRESULT resetResult = D3D_OK;

    HRESULT QueryInterface(REFIID, void**) override { return E_NOINTERFACE; }
    ULONG AddRef() override { return 1; }
    // Returns 1 without counting, so the application releasing this device does nothing to an
    // object the test owns.
    ULONG Release() override { return 1; }
    HRESULT TestCooperativeLevel() override { return D3D_OK; }
    HRESULT GetDirect3D(IDirect3D9**) override { return E_FAIL; }
    HRESULT GetDeviceCaps(D3DCAPS9*) override { return E_FAIL; }
    HRESULT GetDisplayMode(UINT, D3DDISPLAYMODE*) override { return E_FAIL; }
    HRESULT GetCreationParameters(D3DDEVICE_CREATION_PARAMETERS*) override { return E_FAIL; }
    HRESULT Reset(D3DPRESENT_PARAMETERS*) override { return Note("Reset", resetResult); }
    HRESULT Present(const RECT*, const RECT*, HWND, const void*) override { return Note("Present"); }
    HRESULT GetBackBuffer(UINT, UINT, D3DBACKBUFFER_TYPE, IDirect3DSurface9**) override { return E_FAIL; }
    HRESULT CreateTexture(UINT, UINT, UINT, DWORD, D3DFORMAT, D3DPOOL, IDirect3DTexture9**, HANDLE*) override {
        return E_FAIL;
    }
    HRESULT CreateVertexBuffer(UINT, DWORD, DWORD, D3DPOOL, IDirect3DVertexBuffer9**, HANDLE*) override {
        return E_FAIL;
    }
    HRESULT CreateIndexBuffer(UINT, DWORD, D3DFORMAT, D3DPOOL, IDirect3DIndexBuffer9**, HANDLE*) override {
        return E_FAIL;
    }
    // The countdown only runs while the value is positive: with 2, the first call drops it to 1
    // and logs "BeginScene", and the second drops it to 0 and fails with D3DERR_INVALIDCALL. Later
    // calls succeed, because 0 no longer counts down.
    HRESULT BeginScene() override {
        if (failBeginScene > 0 && --failBeginScene == 0) return Note("BeginScene failed", D3DERR_INVALIDCALL);
        return Note("BeginScene");
    }
    HRESULT EndScene() override { return Note("EndScene"); }
    // All four values are logged as decimals, and std::to_string prints the float with six
    // decimals, so flags 3, colour 0, depth 1 and stencil 0 read "Clear 3 0 1.000000 0".
    HRESULT Clear(DWORD, const D3DRECT*, DWORD flags, D3DCOLOR colour, float z, DWORD stencil) override {
        return Note("Clear " + std::to_string(flags) + " " + std::to_string(colour) + " " + std::to_string(z) + " " +
                    std::to_string(stencil));
    }
    HRESULT SetTransform(D3DTRANSFORMSTATETYPE, const D3DMATRIX*) override { return D3D_OK; }
    HRESULT GetTransform(D3DTRANSFORMSTATETYPE, D3DMATRIX*) override { return E_FAIL; }
    HRESULT SetViewport(const D3DVIEWPORT9*) override { return D3D_OK; }
    HRESULT GetViewport(D3DVIEWPORT9*) override { return E_FAIL; }
    // The state enum and its value are logged as plain numbers, the same form the scene tests
    // rebuild with their State helper.
    HRESULT SetRenderState(D3DRENDERSTATETYPE state, DWORD value) override {
        return Note("State " + std::to_string(state) + " " + std::to_string(value));
    }
    HRESULT GetRenderState(D3DRENDERSTATETYPE, DWORD*) override { return E_FAIL; }
    HRESULT GetTexture(DWORD, IDirect3DBaseTexture9**) override { return E_FAIL; }
    HRESULT SetTexture(DWORD, IDirect3DBaseTexture9*) override { return D3D_OK; }
    HRESULT GetSamplerState(DWORD, D3DSAMPLERSTATETYPE, DWORD*) override { return E_FAIL; }
    HRESULT SetSamplerState(DWORD, D3DSAMPLERSTATETYPE, DWORD) override { return D3D_OK; }
    HRESULT SetScissorRect(const RECT*) override { return D3D_OK; }
    HRESULT GetScissorRect(RECT*) override { return E_FAIL; }
    HRESULT DrawPrimitive(D3DPRIMITIVETYPE type, UINT, UINT count) override {
        return Note("Draw " + std::to_string(type) + " " + std::to_string(count));
    }
    // Only the primitive count is kept, so five indexed draws of empty parts all read "DrawIndexed
    // 0".
    HRESULT DrawIndexedPrimitive(D3DPRIMITIVETYPE, INT, UINT, UINT, UINT, UINT count) override {
        return Note("DrawIndexed " + std::to_string(count));
    }
    HRESULT DrawPrimitiveUP(D3DPRIMITIVETYPE, UINT, const void*, UINT) override { return Note("DrawUP"); }
    HRESULT DrawIndexedPrimitiveUP(D3DPRIMITIVETYPE, UINT, UINT, UINT, const void*, D3DFORMAT, const void*,
                                   UINT) override {
        return Note("DrawIndexedUP");
    }
    HRESULT CreateVertexDeclaration(const D3DVERTEXELEMENT9*, IDirect3DVertexDeclaration9**) override {
        return E_FAIL;
    }
    HRESULT SetVertexDeclaration(IDirect3DVertexDeclaration9*) override { return D3D_OK; }
    HRESULT GetVertexDeclaration(IDirect3DVertexDeclaration9**) override { return E_FAIL; }
    HRESULT SetFVF(DWORD) override { return D3D_OK; }
    HRESULT GetFVF(DWORD*) override { return E_FAIL; }
    HRESULT SetStreamSource(UINT, IDirect3DVertexBuffer9*, UINT, UINT) override { return D3D_OK; }
    HRESULT GetStreamSource(UINT, IDirect3DVertexBuffer9**, UINT*, UINT*) override { return E_FAIL; }
    HRESULT SetIndices(IDirect3DIndexBuffer9*) override { return D3D_OK; }
    HRESULT GetIndices(IDirect3DIndexBuffer9**) override { return E_FAIL; }

private:
    // Appends the entry and passes `result` through, so a logged call can still report a failure.
    HRESULT Note(std::string entry, HRESULT result = D3D_OK) {
        log.push_back(std::move(entry));
        return result;
    }
    CallLog& log;
};

// One pass per technique; logs the technique chosen, the floats by name and Begin/End.
class RecordingEffect final : public ID3DXEffect {
public:
    // `name_` prefixes every entry this effect writes, which tells apart several effects that
    // share one log.
    RecordingEffect(CallLog& log_, std::string name_) : log(log_), name(std::move(name_)) {}
    // Stays "T0" until SetTechnique is called, and is what Begin reports.
    std::string technique = "T0";

    HRESULT QueryInterface(REFIID, void**) override { return E_NOINTERFACE; }
    ULONG AddRef() override { return 1; }
    ULONG Release() override { return 1; }
    HRESULT SetFloat(D3DXHANDLE parameter, FLOAT value) override {
        return Note("Float " + std::string(parameter) + " " + std::to_string(value));
    }
    HRESULT SetVector(D3DXHANDLE, const D3DXVECTOR4*) override { return D3D_OK; }
    HRESULT SetMatrix(D3DXHANDLE, const D3DXMATRIX*) override { return D3D_OK; }
    HRESULT SetMatrixArray(D3DXHANDLE, const D3DXMATRIX*, UINT) override { return D3D_OK; }
    HRESULT SetTexture(D3DXHANDLE, LPDIRECT3DBASETEXTURE9) override { return D3D_OK; }
    // Copies the handle's characters as the technique name, so the handle is read here as a C
    // string.
    HRESULT SetTechnique(D3DXHANDLE t) override {
        technique = t;
        return D3D_OK;
    }
    // Always reports a single pass, so a caller that loops over passes draws once per Begin; the
    // entry records which technique was current.
    HRESULT Begin(UINT* passes, DWORD) override {
        *passes = 1;
        return Note("Begin " + technique);
    }
    HRESULT BeginPass(UINT) override { return D3D_OK; }
    HRESULT Pass(UINT) override { return D3D_OK; }
    HRESULT CommitChanges() override { return D3D_OK; }
    HRESULT EndPass() override { return D3D_OK; }
    HRESULT End() override { return Note("End"); }
    HRESULT OnLostDevice() override { return Note("Lost"); }
    HRESULT OnResetDevice() override { return Note("Reset"); }

private:
    // Gives entries such as "body Begin T1" or "strands Lost", and always succeeds.
    HRESULT Note(std::string entry) {
        log.push_back(name + " " + entry);
        return D3D_OK;
    }
    CallLog& log;
    std::string name;
};

// Logs each line with its rectangle, format and colour.
class RecordingFont final : public ID3DXFont {
public:
    explicit RecordingFont(CallLog& log_) : log(log_) {}

    HRESULT QueryInterface(REFIID, void**) override { return E_NOINTERFACE; }
    ULONG AddRef() override { return 1; }
    ULONG Release() override { return 1; }
    // Records the rectangle's four edges, then the count, format and colour as decimals, with the
    // text in brackets. It returns a fixed 20 whatever the text.
    INT DrawTextA(LPD3DXSPRITE, LPCSTR text, INT count, LPRECT rect, DWORD format, D3DCOLOR colour) override {
        log.push_back("Text " + std::to_string(rect->left) + " " + std::to_string(rect->top) + " " +
                      std::to_string(rect->right) + " " + std::to_string(rect->bottom) + " " + std::to_string(count) +
                      " " + std::to_string(format) + " " + std::to_string(colour) + " [" + text + "]");
        return 20;
    }
    HRESULT OnLostDevice() override {
        log.push_back("font Lost");
        return D3D_OK;
    }
    HRESULT OnResetDevice() override {
        log.push_back("font Reset");
        return D3D_OK;
    }

private:
    CallLog& log;
};
