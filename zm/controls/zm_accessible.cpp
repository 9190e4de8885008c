/*
 * Implements the accessibility object of a self-drawn control: IAccessible answers for the client
 * area and its numbered children, and IEnumVARIANT walks the child ids. Questions about children
 * go to the pure virtual getters of a subclass once ValidChild accepts the id. The parent, the
 * shortcut, the focus and the object's own state go to the standard object that set_handle creates
 * for a window. Objects made by Clone share one family vector, so detach_all reaches the original
 * and every clone. Each member takes itself out of that vector when its last reference is
 * released.
 */
#include "zm/controls/zm_accessible.h"

#include <algorithm>
#include <cstdint>

namespace ZM
{

namespace
{

// Initialises v, then marks it as a 4-byte integer holding value; used for child ids, roles,
// states and the selection.
void SetI4(VARIANT* v, LONG value)
{
    VariantInit(v);
    v->vt = VT_I4;
    v->lVal = value;
}

} // namespace

// A new object is the only member of its own family; Clone later moves a clone into the shared
// family.
Accessible::Accessible() : family(std::make_shared<std::vector<Accessible*>>(1, this)) {}

Accessible::~Accessible()
{
    // Leaves the shared family first, so detach_all never reaches a deleted member, then lets go
    // of the standard object.
    std::erase(*family, this);
    set_handle(nullptr);
}

void Accessible::detach_all()
{
    for (Accessible* member : *family)
        member->detach();
}

bool Accessible::child_exists(int)
{
    return true;
}

bool Accessible::ValidChild(const VARIANT& child)
{
    // Id 0 is the object itself (CHILDID_SELF) and ids 1 up to the count are children. With 3
    // children, ids 0 to 3 pass the range test, while id 4 or a variant that is not VT_I4 fails.
    // child_exists then removes ids that address nothing.
    return child.vt == VT_I4 && child.lVal >= 0 && child.lVal <= get_child_count() &&
           child_exists(child.lVal);
}

void Accessible::set_handle(HWND hwnd)
{
    // Any earlier standard object is released first, so calling again with another window or with
    // null never keeps a stale one.
    if (stdAccessible)
    {
        stdAccessible->Release();
        stdAccessible = nullptr;
    }
    if (hwnd)
    {
        void* object = nullptr;
        // On failure stdAccessible stays null, and the window-level methods then return E_FAIL.
        if (SUCCEEDED(CreateStdAccessibleObject(hwnd, OBJID_CLIENT, IID_IAccessible, &object)))
            stdAccessible = static_cast<IAccessible*>(object);
    }
}

// ---- IUnknown

HRESULT Accessible::QueryInterface(REFIID riid, void** object)
{
    if (!object) return E_POINTER;
    *object = nullptr;
    // IUnknown and IDispatch resolve through the IAccessible base, so callers see one identity;
    // IEnumVARIANT uses the second base, and both share the one reference count.
    if (riid == IID_IUnknown || riid == IID_IAccessible || riid == IID_IDispatch)
        *object = static_cast<IAccessible*>(this);
    else if (riid == IID_IEnumVARIANT)
        *object = static_cast<IEnumVARIANT*>(this);
    else
        return E_NOINTERFACE;
    AddRef();
    return S_OK;
}

ULONG Accessible::AddRef()
{
    return static_cast<ULONG>(++refCount);
}

ULONG Accessible::Release()
{
    const int left = --refCount;
    // refCount starts at 1, so the creator holds the first reference and the last Release deletes
    // the object.
    if (left == 0) delete this;
    return static_cast<ULONG>(left);
}

// ---- IDispatch

HRESULT Accessible::GetTypeInfoCount(UINT* count)
{
    if (count) *count = 0;
    return E_NOTIMPL;
}

HRESULT Accessible::GetTypeInfo(UINT, LCID, ITypeInfo** info)
{
    if (info) *info = nullptr;
    return E_NOTIMPL;
}

HRESULT Accessible::GetIDsOfNames(REFIID, LPOLESTR*, UINT count, LCID, DISPID* ids)
{
    if (ids)
        for (UINT i = 0; i < count; ++i)
            ids[i] = 0;
    return E_NOTIMPL;
}

HRESULT Accessible::Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT* result, EXCEPINFO* excepInfo,
                           UINT* argErr)
{
    if (result) VariantInit(result);
    if (excepInfo) *excepInfo = EXCEPINFO{};
    if (argErr) *argErr = 0;
    return E_NOTIMPL;
}

// ---- IAccessible: the window-level questions go to the standard object

HRESULT Accessible::get_accParent(IDispatch** parent)
{
    if (!parent) return E_POINTER;
    *parent = nullptr;
    return stdAccessible ? stdAccessible->get_accParent(parent) : E_FAIL;
}

HRESULT Accessible::get_accKeyboardShortcut(VARIANT child, BSTR* shortcut)
{
    if (!shortcut) return E_POINTER;
    *shortcut = nullptr;
    return stdAccessible ? stdAccessible->get_accKeyboardShortcut(child, shortcut) : E_FAIL;
}

HRESULT Accessible::get_accChildCount(LONG* count)
{
    if (!count) return E_POINTER;
    *count = get_child_count();
    return S_OK;
}

HRESULT Accessible::get_accChild(VARIANT child, IDispatch** object)
{
    if (!object) return E_POINTER;
    *object = nullptr;
    // The children are simple elements, not objects of their own.
    return ValidChild(child) ? S_FALSE : E_INVALIDARG;
}

HRESULT Accessible::get_accName(VARIANT child, BSTR* name)
{
    if (!name) return E_POINTER;
    *name = nullptr;
    if (!ValidChild(child)) return E_INVALIDARG;
    *name = get_name(child.lVal);
    // get_name hands over a newly allocated text; a null result is reported as out of memory.
    return *name ? S_OK : E_OUTOFMEMORY;
}

HRESULT Accessible::get_accValue(VARIANT child, BSTR* value)
{
    if (!value) return E_POINTER;
    *value = nullptr;
    return ValidChild(child) ? E_NOTIMPL : E_INVALIDARG;
}

HRESULT Accessible::get_accDescription(VARIANT child, BSTR* description)
{
    if (!description) return E_POINTER;
    *description = nullptr;
    return ValidChild(child) ? E_NOTIMPL : E_INVALIDARG;
}

HRESULT Accessible::get_accRole(VARIANT child, VARIANT* role)
{
    if (!role) return E_POINTER;
    VariantInit(role);
    if (!ValidChild(child)) return E_INVALIDARG;
    SetI4(role, get_role(child.lVal));
    return S_OK;
}

HRESULT Accessible::get_accState(VARIANT child, VARIANT* state)
{
    if (!state) return E_POINTER;
    VariantInit(state);
    if (!ValidChild(child)) return E_INVALIDARG;
    // The object's own state comes from the system's standard object; the states of children come
    // from get_state.
    if (child.lVal == CHILDID_SELF) return stdAccessible ? stdAccessible->get_accState(child, state) : E_FAIL;
    SetI4(state, get_state(child.lVal));
    return S_OK;
}

HRESULT Accessible::get_accFocus(VARIANT* child)
{
    if (!child) return E_POINTER;
    VariantInit(child);
    if (!stdAccessible) return E_FAIL;
    const HRESULT hr = stdAccessible->get_accFocus(child);
    // The focus is reported on the object itself; the focused cell comes with the focus event.
    if (child->vt == VT_I4) child->lVal = CHILDID_SELF;
    return hr;
}

HRESULT Accessible::get_accSelection(VARIANT* children)
{
    if (!children) return E_POINTER;
    // The selection is reported as the single child id returned by get_selection.
    SetI4(children, get_selection());
    return S_OK;
}

HRESULT Accessible::get_accHelp(VARIANT, BSTR* help)
{
    if (help) *help = nullptr;
    return S_FALSE;
}

HRESULT Accessible::get_accHelpTopic(BSTR* helpFile, VARIANT, LONG* topic)
{
    if (helpFile) *helpFile = nullptr;
    if (topic) *topic = 0;
    return S_FALSE;
}

HRESULT Accessible::get_accDefaultAction(VARIANT, BSTR* action)
{
    if (action) *action = nullptr;
    return S_FALSE;
}

HRESULT Accessible::accDoDefaultAction(VARIANT)
{
    return DISP_E_MEMBERNOTFOUND;
}

HRESULT Accessible::put_accValue(VARIANT, BSTR)
{
    return DISP_E_MEMBERNOTFOUND;
}

HRESULT Accessible::put_accName(VARIANT, BSTR)
{
    return E_NOTIMPL;
}

HRESULT Accessible::accSelect(LONG, VARIANT)
{
    return E_NOTIMPL;
}

HRESULT Accessible::accLocation(LONG* left, LONG* top, LONG* width, LONG* height, VARIANT)
{
    for (LONG* out : {left, top, width, height})
        if (out) *out = 0;
    return E_NOTIMPL;
}

HRESULT Accessible::accNavigate(LONG, VARIANT, VARIANT* end)
{
    if (end) VariantInit(end);
    return E_NOTIMPL;
}

HRESULT Accessible::accHitTest(LONG, LONG, VARIANT* child)
{
    if (child) VariantInit(child);
    return E_NOTIMPL;
}

// ---- IEnumVARIANT

HRESULT Accessible::Next(ULONG count, VARIANT* items, ULONG* fetched)
{
    if (fetched) *fetched = 0;
    if (!items) return E_INVALIDARG;
    const int childCount = get_child_count();
    // Hands out ids from enumPosition + 1 onwards. With 3 children and position 1, Next(5) writes
    // ids 2 and 3, sets fetched to 2 and leaves the position at 3. It returns S_FALSE because
    // fewer than 5 were given.
    ULONG handed = 0;
    // Compared before stepping, so a count of INT_MAX never steps past it.
    while (handed < count && enumPosition < childCount)
        SetI4(&items[handed++], ++enumPosition);
    if (fetched) *fetched = handed;
    return handed < count ? S_FALSE : S_OK;
}

HRESULT Accessible::Skip(ULONG count)
{
    const int childCount = get_child_count();
    // Summed in 64 bits so a huge count cannot overflow, then clamped to the child count. Position
    // 2 plus 4 billion with 5 children becomes 5 and returns S_FALSE.
    enumPosition = static_cast<int>(std::min<int64_t>(int64_t{enumPosition} + count, childCount));
    return enumPosition >= childCount ? S_FALSE : S_OK;
}

HRESULT Accessible::Reset()
{
    enumPosition = 0;
    return S_OK;
}

HRESULT Accessible::Clone(IEnumVARIANT** copy)
{
    if (!copy) return E_POINTER;
    *copy = nullptr;
    Accessible* other = create_new_instance();
    if (!other) return E_OUTOFMEMORY;
    other->enumPosition = enumPosition;
    // The new instance drops its own family vector and joins this one, so detach_all on any member
    // reaches the clone.
    other->family->clear();
    other->family = family;
    family->push_back(other);
    *copy = static_cast<IEnumVARIANT*>(other);
    return S_OK;
}

} // namespace ZM
