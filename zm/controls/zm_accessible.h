#pragma once
// ZM::Accessible: the accessibility object of a self-drawn control. It answers IAccessible for the
// control's client area with simple children numbered from 1, enumerates them through
// IEnumVARIANT, hands the window-level questions to the system's standard object of the client
// area and leaves the questions about the children to subclasses.

#include <memory>
#include <vector>

#include "platform/ui/oleacc.h"
#include "platform/win32/windows.h"

namespace ZM
{

class Accessible : public IAccessible, public IEnumVARIANT
{
public:
    Accessible();
    Accessible(const Accessible&) = delete;
    Accessible& operator=(const Accessible&) = delete;

    // IUnknown (shared by both interfaces)
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** object) override;
    ULONG STDMETHODCALLTYPE AddRef() override;
    ULONG STDMETHODCALLTYPE Release() override;

    // IDispatch: no type information.
    HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) override;
    HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT index, LCID lcid, ITypeInfo** info) override;
    HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID riid, LPOLESTR* names, UINT count, LCID lcid,
                                            DISPID* ids) override;
    HRESULT STDMETHODCALLTYPE Invoke(DISPID id, REFIID riid, LCID lcid, WORD flags, DISPPARAMS* params,
                                     VARIANT* result, EXCEPINFO* excepInfo, UINT* argErr) override;

    // IAccessible
    HRESULT STDMETHODCALLTYPE get_accParent(IDispatch** parent) override;
    HRESULT STDMETHODCALLTYPE get_accChildCount(LONG* count) override;
    HRESULT STDMETHODCALLTYPE get_accChild(VARIANT child, IDispatch** object) override;
    HRESULT STDMETHODCALLTYPE get_accName(VARIANT child, BSTR* name) override;
    HRESULT STDMETHODCALLTYPE get_accValue(VARIANT child, BSTR* value) override;
    HRESULT STDMETHODCALLTYPE get_accDescription(VARIANT child, BSTR* description) override;
    HRESULT STDMETHODCALLTYPE get_accRole(VARIANT child, VARIANT* role) override;
    HRESULT STDMETHODCALLTYPE get_accState(VARIANT child, VARIANT* state) override;
    HRESULT STDMETHODCALLTYPE get_accHelp(VARIANT child, BSTR* help) override;
    HRESULT STDMETHODCALLTYPE get_accHelpTopic(BSTR* helpFile, VARIANT child, LONG* topic) override;
    HRESULT STDMETHODCALLTYPE get_accKeyboardShortcut(VARIANT child, BSTR* shortcut) override;
    HRESULT STDMETHODCALLTYPE get_accFocus(VARIANT* child) override;
    HRESULT STDMETHODCALLTYPE get_accSelection(VARIANT* children) override;
    HRESULT STDMETHODCALLTYPE get_accDefaultAction(VARIANT child, BSTR* action) override;
    HRESULT STDMETHODCALLTYPE accSelect(LONG flags, VARIANT child) override;
    HRESULT STDMETHODCALLTYPE accLocation(LONG* left, LONG* top, LONG* width, LONG* height,
                                          VARIANT child) override;
    HRESULT STDMETHODCALLTYPE accNavigate(LONG navDir, VARIANT start, VARIANT* end) override;
    HRESULT STDMETHODCALLTYPE accHitTest(LONG left, LONG top, VARIANT* child) override;
    HRESULT STDMETHODCALLTYPE accDoDefaultAction(VARIANT child) override;
    HRESULT STDMETHODCALLTYPE put_accName(VARIANT child, BSTR name) override;
    HRESULT STDMETHODCALLTYPE put_accValue(VARIANT child, BSTR value) override;

    // IEnumVARIANT: the child ids 1, 2, ... up to the child count.
    HRESULT STDMETHODCALLTYPE Next(ULONG count, VARIANT* items, ULONG* fetched) override;
    HRESULT STDMETHODCALLTYPE Skip(ULONG count) override;
    HRESULT STDMETHODCALLTYPE Reset() override;
    HRESULT STDMETHODCALLTYPE Clone(IEnumVARIANT** copy) override;

    // Releases the standard object and, for a window, makes the one of its client area.
    void set_handle(HWND hwnd);
    // The control is going while readers may still hold this object or clones of it (and clones
    // of those): every one of them lets go of the control.
    void detach_all();
    int EnumPosition() const { return enumPosition; }

protected:
    virtual ~Accessible();

    virtual Accessible* create_new_instance() = 0;
    virtual int get_child_count() = 0;
    // A newly allocated text (SysAllocString); null when none could be allocated.
    virtual BSTR get_name(int id) = 0;
    virtual int get_role(int id) = 0;
    virtual int get_state(int id) = 0;
    virtual int get_selection() = 0;
    // Whether a number up to the child count stands for a child that can be asked about; the
    // count may cover numbers that address nothing.
    virtual bool child_exists(int id);
    // Lets go of the control: from now on the object answers as one without a window.
    virtual void detach() { set_handle(nullptr); }

    IAccessible* stdAccessible = nullptr;
    int refCount = 1;
    int enumPosition = 0;

private:
    // The object and its clones, alive, as one group: they all stand for the same control.
    std::shared_ptr<std::vector<Accessible*>> family;

    // A VT_I4 child id from 0 to the child count that stands for a child.
    bool ValidChild(const VARIANT& child);
};

} // namespace ZM
