// The accessibility subset: BSTR and VARIANT helpers, WinEvents kept for tests, WM_GETOBJECT
// answers and the standard accessible object of a window.

#include <algorithm>
#include <atomic>
#include <cstring>
#include <map>

#include "platform/ui/oleacc.h"
#include "platform/ui/window.h"

const IID IID_IUnknown = {0x00000000, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};
const IID IID_IDispatch = {0x00020400, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};
const IID IID_IEnumVARIANT = {0x00020404, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};
const IID IID_IAccessible = {0x618736E0, 0x3C3D, 0x11CF, {0x81, 0x0C, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71}};

// ---- BSTR and VARIANT -----------------------------------------------------------------------------

BSTR SysAllocStringLen(const OLECHAR* text, UINT length)
{
    if (length > 0x3FFFFFFF) return nullptr;
    // A 32-bit byte count before the text, a terminator after it.
    auto* block = static_cast<uint8_t*>(
        ::operator new(sizeof(uint32_t) + (length + 1) * sizeof(OLECHAR), std::nothrow));
    if (!block) return nullptr;
    const uint32_t bytes = length * sizeof(OLECHAR);
    std::memcpy(block, &bytes, sizeof bytes);
    auto* chars = reinterpret_cast<OLECHAR*>(block + sizeof(uint32_t));
    if (text)
        std::memcpy(chars, text, bytes);
    else
        std::memset(chars, 0, bytes);
    chars[length] = 0;
    return chars;
}

BSTR SysAllocString(const OLECHAR* text)
{
    if (!text) return nullptr;
    return SysAllocStringLen(text, static_cast<UINT>(std::char_traits<char16_t>::length(text)));
}

void SysFreeString(BSTR text)
{
    if (!text) return;
    ::operator delete(reinterpret_cast<uint8_t*>(text) - sizeof(uint32_t));
}

UINT SysStringLen(BSTR text)
{
    if (!text) return 0;
    uint32_t bytes;
    std::memcpy(&bytes, reinterpret_cast<uint8_t*>(text) - sizeof(uint32_t), sizeof bytes);
    return bytes / sizeof(OLECHAR);
}

void VariantInit(VARIANTARG* v)
{
    if (!v) return;
    std::memset(v, 0, sizeof *v);
    v->vt = VT_EMPTY;
}

HRESULT VariantClear(VARIANTARG* v)
{
    if (!v) return E_INVALIDARG;
    if (v->vt == VT_BSTR)
        SysFreeString(v->bstrVal);
    else if ((v->vt == VT_UNKNOWN || v->vt == VT_DISPATCH) && v->punkVal)
        v->punkVal->Release();
    VariantInit(v);
    return S_OK;
}

HRESULT VariantCopy(VARIANTARG* dest, const VARIANTARG* src)
{
    if (!dest || !src) return E_INVALIDARG;
    if (dest == src) return S_OK;
    VariantClear(dest);
    *dest = *src;
    if (src->vt == VT_BSTR)
        dest->bstrVal = src->bstrVal ? SysAllocStringLen(src->bstrVal, SysStringLen(src->bstrVal)) : nullptr;
    else if ((src->vt == VT_UNKNOWN || src->vt == VT_DISPATCH) && src->punkVal)
        src->punkVal->AddRef();
    return S_OK;
}

// ---- WinEvents and the recorder ---------------------------------------------------------------------

namespace pal
{

namespace
{

std::vector<WinEventRecord>& Records()
{
    static std::vector<WinEventRecord> records;
    return records;
}

size_t& HandedOut()
{
    static size_t count = 0;
    return count;
}

std::map<LRESULT, IUnknown*>& Handed()
{
    static std::map<LRESULT, IUnknown*> table;
    return table;
}

} // namespace

const std::vector<WinEventRecord>& AccessibilityRecorder::Events()
{
    return Records();
}

void AccessibilityRecorder::Clear()
{
    Records().clear();
    HandedOut() = 0;
}

std::vector<WinEventRecord> AccessibilityRecorder::EventsOf(DWORD event, HWND hwnd)
{
    std::vector<WinEventRecord> out;
    for (const WinEventRecord& r : Records())
        if (r.event == event && (!hwnd || r.hwnd == hwnd)) out.push_back(r);
    return out;
}

size_t AccessibilityRecorder::ObjectsHandedOut()
{
    return HandedOut();
}

} // namespace pal

using namespace pal;

void NotifyWinEvent(DWORD event, HWND hwnd, LONG objectId, LONG childId)
{
    auto& records = Records();
    if (records.size() >= 4096) records.erase(records.begin(), records.begin() + 2048);
    records.push_back(WinEventRecord{event, hwnd, objectId, childId});
}

LRESULT LresultFromObject(REFIID, WPARAM, IUnknown* object)
{
    if (!object) return E_INVALIDARG;
    static LRESULT next = 1;
    object->AddRef();
    const LRESULT id = next++;
    Handed()[id] = object;
    ++HandedOut();
    return id;
}

HRESULT ObjectFromLresult(LRESULT result, REFIID riid, WPARAM, void** object)
{
    if (!object) return E_POINTER;
    *object = nullptr;
    auto it = Handed().find(result);
    if (it == Handed().end()) return E_INVALIDARG;
    IUnknown* unknown = it->second;
    Handed().erase(it);
    const HRESULT hr = unknown->QueryInterface(riid, object);
    unknown->Release();
    return hr;
}

// ---- The standard accessible object -------------------------------------------------------------------

namespace
{

HRESULT StdObject(HWND hwnd, LONG objectId, IDispatch** out);

// The reference count of the objects handed out here.
template <class Interface>
class RefCounted : public Interface
{
public:
    ULONG STDMETHODCALLTYPE AddRef() override { return ++m_refs; }
    ULONG STDMETHODCALLTYPE Release() override
    {
        const ULONG left = --m_refs;
        if (!left) delete this;
        return left;
    }

protected:
    virtual ~RefCounted() = default;
    // QueryInterface's answer for an interface the object has.
    HRESULT Give(void** object)
    {
        *object = static_cast<Interface*>(this);
        AddRef();
        return S_OK;
    }

private:
    std::atomic<ULONG> m_refs{1};
};

class ChildEnum final : public RefCounted<IEnumVARIANT>
{
public:
    explicit ChildEnum(std::vector<HWND> children, size_t at = 0) : m_children(std::move(children)), m_at(at)
    {
    }

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** object) override
    {
        if (!object) return E_POINTER;
        *object = nullptr;
        if (riid == IID_IUnknown || riid == IID_IEnumVARIANT) return Give(object);
        return E_NOINTERFACE;
    }
    HRESULT STDMETHODCALLTYPE Next(ULONG count, VARIANT* items, ULONG* fetched) override
    {
        if (!items) return E_POINTER;
        ULONG n = 0;
        for (; n < count && m_at < m_children.size(); ++m_at)
        {
            IDispatch* d = nullptr;
            if (FAILED(StdObject(m_children[m_at], OBJID_WINDOW, &d))) continue;
            VariantInit(&items[n]);
            items[n].vt = VT_DISPATCH;
            items[n].pdispVal = d;
            ++n;
        }
        if (fetched) *fetched = n;
        return n == count ? S_OK : S_FALSE;
    }
    HRESULT STDMETHODCALLTYPE Skip(ULONG count) override
    {
        m_at = std::min(m_children.size(), m_at + count);
        return m_at < m_children.size() ? S_OK : S_FALSE;
    }
    HRESULT STDMETHODCALLTYPE Reset() override
    {
        m_at = 0;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE Clone(IEnumVARIANT** copy) override
    {
        if (!copy) return E_POINTER;
        *copy = new ChildEnum(m_children, m_at);
        return S_OK;
    }

private:
    std::vector<HWND> m_children;
    size_t m_at;
};

class StdAccessible final : public RefCounted<IAccessible>
{
public:
    StdAccessible(HWND hwnd, LONG objectId) : m_hwnd(hwnd), m_objectId(objectId) {}

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** object) override
    {
        if (!object) return E_POINTER;
        *object = nullptr;
        if (riid == IID_IUnknown || riid == IID_IDispatch || riid == IID_IAccessible) return Give(object);
        if (riid == IID_IEnumVARIANT)
        {
            *object = static_cast<IEnumVARIANT*>(new ChildEnum(Children()));
            return S_OK;
        }
        return E_NOINTERFACE;
    }
    HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) override
    {
        if (!count) return E_POINTER;
        *count = 0;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override
    {
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*,
                                     UINT*) override
    {
        return E_NOTIMPL;
    }

    HRESULT STDMETHODCALLTYPE get_accParent(IDispatch** parent) override
    {
        if (!parent) return E_POINTER;
        *parent = nullptr;
        Window* w = Alive();
        if (!w) return E_FAIL;
        if (m_objectId == OBJID_CLIENT) return StdObject(m_hwnd, OBJID_WINDOW, parent);
        if (!(w->style & WS_CHILD) || !w->parent) return S_FALSE;
        return StdObject(w->parent->hwnd, OBJID_CLIENT, parent);
    }
    HRESULT STDMETHODCALLTYPE get_accChildCount(LONG* count) override
    {
        if (!count) return E_POINTER;
        if (!Alive()) return E_FAIL;
        *count = static_cast<LONG>(Children().size());
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE get_accChild(VARIANT child, IDispatch** object) override
    {
        if (!object) return E_POINTER;
        *object = nullptr;
        if (!Alive()) return E_FAIL;
        const std::vector<HWND> list = Children();
        if (child.vt != VT_I4 || child.lVal < 1 || static_cast<size_t>(child.lVal) > list.size())
            return E_INVALIDARG;
        return StdObject(list[static_cast<size_t>(child.lVal - 1)], OBJID_WINDOW, object);
    }
    HRESULT STDMETHODCALLTYPE get_accName(VARIANT child, BSTR* name) override
    {
        if (!name) return E_POINTER;
        *name = nullptr;
        Window* w = Alive();
        if (!w) return E_FAIL;
        if (!Self(child)) return E_INVALIDARG;
        if (w->text.empty()) return S_FALSE;
        *name = SysAllocStringLen(w->text.data(), static_cast<UINT>(w->text.size()));
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE get_accValue(VARIANT child, BSTR* value) override
    {
        return NoText(child, value);
    }
    HRESULT STDMETHODCALLTYPE get_accDescription(VARIANT child, BSTR* text) override
    {
        return NoText(child, text);
    }
    HRESULT STDMETHODCALLTYPE get_accHelp(VARIANT child, BSTR* text) override { return NoText(child, text); }
    HRESULT STDMETHODCALLTYPE get_accKeyboardShortcut(VARIANT child, BSTR* text) override
    {
        return NoText(child, text);
    }
    HRESULT STDMETHODCALLTYPE get_accDefaultAction(VARIANT child, BSTR* text) override
    {
        return NoText(child, text);
    }
    HRESULT STDMETHODCALLTYPE get_accRole(VARIANT child, VARIANT* role) override
    {
        if (!role) return E_POINTER;
        if (!Alive()) return E_FAIL;
        if (!Self(child)) return E_INVALIDARG;
        VariantInit(role);
        role->vt = VT_I4;
        role->lVal = m_objectId == OBJID_CLIENT ? ROLE_SYSTEM_CLIENT : ROLE_SYSTEM_WINDOW;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE get_accState(VARIANT child, VARIANT* state) override
    {
        if (!state) return E_POINTER;
        Window* w = Alive();
        if (!w) return E_FAIL;
        if (!Self(child)) return E_INVALIDARG;
        LONG s = STATE_SYSTEM_FOCUSABLE;
        if (w->style & WS_DISABLED) s |= STATE_SYSTEM_UNAVAILABLE;
        if (!IsVisible(w)) s |= STATE_SYSTEM_INVISIBLE;
        if (Ui().focus == m_hwnd) s |= STATE_SYSTEM_FOCUSED;
        VariantInit(state);
        state->vt = VT_I4;
        state->lVal = s;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE get_accHelpTopic(BSTR* helpFile, VARIANT, LONG* topic) override
    {
        if (helpFile) *helpFile = nullptr;
        if (topic) *topic = 0;
        return S_FALSE;
    }
    HRESULT STDMETHODCALLTYPE get_accFocus(VARIANT* child) override
    {
        if (!child) return E_POINTER;
        VariantInit(child);
        Window* w = Alive();
        if (!w) return E_FAIL;
        HWND focus = Ui().focus;
        if (focus == m_hwnd)
        {
            child->vt = VT_I4;
            child->lVal = CHILDID_SELF;
            return S_OK;
        }
        for (HWND c : Children())
            if (c == focus || IsChild(c, focus))
            {
                child->vt = VT_DISPATCH;
                return StdObject(c, OBJID_WINDOW, &child->pdispVal);
            }
        return S_FALSE;
    }
    HRESULT STDMETHODCALLTYPE get_accSelection(VARIANT* children) override
    {
        if (!children) return E_POINTER;
        VariantInit(children);
        return Alive() ? S_FALSE : E_FAIL;
    }
    HRESULT STDMETHODCALLTYPE accSelect(LONG flags, VARIANT child) override
    {
        if (!Alive()) return E_FAIL;
        if (!Self(child)) return E_INVALIDARG;
        if (flags & SELFLAG_TAKEFOCUS) SetFocus(m_hwnd);
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE accLocation(LONG* left, LONG* top, LONG* width, LONG* height,
                                          VARIANT child) override
    {
        if (!left || !top || !width || !height) return E_POINTER;
        Window* w = Alive();
        if (!w) return E_FAIL;
        if (!Self(child)) return E_INVALIDARG;
        const RECT r = Bounds(w);
        *left = r.left;
        *top = r.top;
        *width = r.right - r.left;
        *height = r.bottom - r.top;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE accNavigate(LONG navDir, VARIANT start, VARIANT* end) override
    {
        if (!end) return E_POINTER;
        VariantInit(end);
        Window* w = Alive();
        if (!w) return E_FAIL;
        if (!Self(start)) return E_INVALIDARG;
        HWND target = nullptr;
        const std::vector<HWND> list = Children();
        switch (navDir)
        {
        case NAVDIR_FIRSTCHILD:
            target = list.empty() ? nullptr : list.front();
            break;
        case NAVDIR_LASTCHILD:
            target = list.empty() ? nullptr : list.back();
            break;
        case NAVDIR_NEXT:
        case NAVDIR_DOWN:
        case NAVDIR_RIGHT:
            target = GetWindow(m_hwnd, GW_HWNDNEXT);
            break;
        case NAVDIR_PREVIOUS:
        case NAVDIR_UP:
        case NAVDIR_LEFT:
            target = GetWindow(m_hwnd, GW_HWNDPREV);
            break;
        default:
            return E_INVALIDARG;
        }
        if (!target) return S_FALSE;
        end->vt = VT_DISPATCH;
        return StdObject(target, OBJID_WINDOW, &end->pdispVal);
    }
    HRESULT STDMETHODCALLTYPE accHitTest(LONG x, LONG y, VARIANT* child) override
    {
        if (!child) return E_POINTER;
        VariantInit(child);
        Window* w = Alive();
        if (!w) return E_FAIL;
        const RECT r = Bounds(w);
        if (!PtInRect(&r, POINT{x, y})) return S_FALSE;
        for (HWND c : Children())
        {
            Window* cw = FindWindowObject(c);
            RECT cr = ScreenRect(cw);
            if (IsVisible(cw) && PtInRect(&cr, POINT{x, y}))
            {
                child->vt = VT_DISPATCH;
                return StdObject(c, OBJID_WINDOW, &child->pdispVal);
            }
        }
        child->vt = VT_I4;
        child->lVal = CHILDID_SELF;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE accDoDefaultAction(VARIANT) override { return DISP_E_MEMBERNOTFOUND; }
    HRESULT STDMETHODCALLTYPE put_accName(VARIANT, BSTR) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE put_accValue(VARIANT, BSTR) override { return E_NOTIMPL; }

private:
    Window* Alive() const { return FindWindowObject(m_hwnd); }
    static bool Self(const VARIANT& v) { return v.vt == VT_I4 && v.lVal == CHILDID_SELF; }
    RECT Bounds(const Window* w) const
    {
        if (m_objectId != OBJID_CLIENT) return ScreenRect(w);
        const POINT o = ClientScreenOrigin(w);
        return {o.x, o.y, o.x + w->ClientWidth(), o.y + w->ClientHeight()};
    }
    std::vector<HWND> Children() const
    {
        std::vector<HWND> list;
        if (Window* w = Alive())
            for (Window* c : w->children)
                list.push_back(c->hwnd);
        return list;
    }
    HRESULT NoText(const VARIANT& child, BSTR* text) const
    {
        if (!text) return E_POINTER;
        *text = nullptr;
        if (!Alive()) return E_FAIL;
        return Self(child) ? S_FALSE : E_INVALIDARG;
    }

    HWND m_hwnd;
    LONG m_objectId;
};

HRESULT StdObject(HWND hwnd, LONG objectId, IDispatch** out)
{
    *out = nullptr;
    if (!FindWindowObject(hwnd)) return E_INVALIDARG;
    *out = new StdAccessible(hwnd, objectId);
    return S_OK;
}

} // namespace

HRESULT CreateStdAccessibleObject(HWND hwnd, LONG objectId, REFIID riid, void** object)
{
    if (!object) return E_POINTER;
    *object = nullptr;
    if (!FindWindowObject(hwnd)) return E_INVALIDARG;
    auto* a = new StdAccessible(hwnd, objectId);
    const HRESULT hr = a->QueryInterface(riid, object);
    a->Release();
    return hr;
}

HRESULT AccessibleObjectFromWindow(HWND hwnd, DWORD objectId, REFIID riid, void** object)
{
    if (!object) return E_POINTER;
    *object = nullptr;
    if (!FindWindowObject(hwnd)) return E_INVALIDARG;
    const LRESULT r = SendMessageW(hwnd, WM_GETOBJECT, 0, static_cast<LPARAM>(static_cast<LONG>(objectId)));
    if (r > 0) return ObjectFromLresult(r, riid, 0, object);
    return CreateStdAccessibleObject(hwnd, static_cast<LONG>(objectId), riid, object);
}
