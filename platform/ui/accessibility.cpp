// The accessibility subset: BSTR and VARIANT helpers, WinEvents kept for tests, WM_GETOBJECT
// answers and the standard accessible object of a window.

#include <algorithm>
#include <atomic>
#include <cstring>
#include <deque>
#include <iterator>
#include <map>

#include "platform/ui/oleacc.h"
#include "platform/ui/window.h"
#include "platform/win32/kernel.h"

// The interface identifiers compared by the QueryInterface methods and by the helpers below.
const IID IID_IUnknown = {0x00000000, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};
const IID IID_IDispatch = {0x00020400, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};
const IID IID_IEnumVARIANT = {0x00020404, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};
const IID IID_IAccessible = {0x618736E0, 0x3C3D, 0x11CF, {0x81, 0x0C, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71}};

// ---- BSTR and VARIANT -----------------------------------------------------------------------------

BSTR SysAllocStringLen(const OLECHAR* text, UINT length)
{
    // Longer strings answer null. This keeps the byte count, at most 0x7FFFFFFE, within the 32-bit
    // prefix.
    if (length > 0x3FFFFFFF) return nullptr;
    // A 32-bit byte count before the text, a terminator after it.
    auto* block = static_cast<uint8_t*>(
        ::operator new(sizeof(uint32_t) + (length + 1) * sizeof(OLECHAR), std::nothrow));
    if (!block) return nullptr;
    // The prefix counts bytes without the terminator: 5 characters store 10.
    const uint32_t bytes = length * sizeof(OLECHAR);
    std::memcpy(block, &bytes, sizeof bytes);
    // The BSTR points past the prefix at the first character. SysFreeString and SysStringLen step
    // back the same four bytes to reach it.
    auto* chars = reinterpret_cast<OLECHAR*>(block + sizeof(uint32_t));
    // Null text still gives a string of the requested length, filled with zeros.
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
    // The length is counted up to the first zero. Null text answers null, not an empty string.
    return SysAllocStringLen(text, static_cast<UINT>(std::char_traits<char16_t>::length(text)));
}

void SysFreeString(BSTR text)
{
    // The pointer must come from SysAllocStringLen, because the block freed starts four bytes
    // before it.
    if (!text) return;
    ::operator delete(reinterpret_cast<uint8_t*>(text) - sizeof(uint32_t));
}

UINT SysStringLen(BSTR text)
{
    if (!text) return 0;
    uint32_t bytes;
    std::memcpy(&bytes, reinterpret_cast<uint8_t*>(text) - sizeof(uint32_t), sizeof bytes);
    // Turns the stored byte count back into characters: 10 bytes give 5.
    return bytes / sizeof(OLECHAR);
}

void VariantInit(VARIANTARG* v)
{
    if (!v) return;
    // The whole variant is zeroed, so no payload from an earlier use survives.
    std::memset(v, 0, sizeof *v);
    v->vt = VT_EMPTY;
}

HRESULT VariantClear(VARIANTARG* v)
{
    if (!v) return E_INVALIDARG;
    // Only an owned payload is given up: a BSTR is freed and an interface released. Any other type
    // is just reset to VT_EMPTY.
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
    // Copying onto itself changes nothing; clearing dest first would free the source's payload.
    if (dest == src) return S_OK;
    VariantClear(dest);
    *dest = *src;
    // The bitwise copy shares the payload. The BSTR is therefore duplicated and the interface
    // AddRef'd, so dest and src each own theirs.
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

// Function-local statics exist on first use, whatever the order in which files are initialized.
std::vector<WinEventRecord>& Records()
{
    static std::vector<WinEventRecord> records;
    return records;
}

size_t& HandedOut()
{
    // Counts objects stored by LresultFromObject since the last Clear.
    static size_t count = 0;
    return count;
}

std::map<LRESULT, IUnknown*>& Handed()
{
    // Maps each id answered by LresultFromObject to the object and the reference taken for it,
    // until ObjectFromLresult claims it.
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
    // Clear empties the records and the counter but leaves hooks and unclaimed objects in place.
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

// ---- WinEvent hooks ---------------------------------------------------------------------------------

namespace pal
{

namespace
{

// One registration. The handle is looked up again at delivery, so unhooking stops further calls
// even for queued events.
struct WinEventHook
{
    HWINEVENTHOOK handle;
    DWORD eventMin, eventMax;
    WINEVENTPROC proc;
    DWORD processId;
    DWORD flags;
};

// An out-of-context event waiting for DeliverWinEvents, with the clock reading from when it was
// raised.
struct PendingWinEvent
{
    HWINEVENTHOOK hook;
    WinEventRecord record;
    DWORD time;
};

std::vector<WinEventHook>& Hooks()
{
    static std::vector<WinEventHook> hooks;
    return hooks;
}

std::deque<PendingWinEvent>& Pending()
{
    static std::deque<PendingWinEvent> pending;
    return pending;
}

const WinEventHook* FindHook(HWINEVENTHOOK handle)
{
    for (const WinEventHook& h : Hooks())
        if (h.handle == handle) return &h;
    return nullptr;
}

} // namespace

void DeliverWinEvents()
{
    // Taken whole first: a hook may raise events or pump messages itself.
    std::deque<PendingWinEvent> batch;
    // Events raised by hooks during this loop go into the fresh queue and wait for the next call.
    batch.swap(Pending());
    for (const PendingWinEvent& p : batch)
        if (const WinEventHook* h = FindHook(p.hook))
            h->proc(p.hook, p.record.event, p.record.hwnd, p.record.objectId, p.record.childId,
                    GetCurrentThreadId(), p.time);
}

} // namespace pal

using namespace pal;

void NotifyWinEvent(DWORD event, HWND hwnd, LONG objectId, LONG childId)
{
    auto& records = Records();
    // At 4096 records the oldest 2048 are dropped, so the list never grows past 4096.
    if (records.size() >= 4096) records.erase(records.begin(), records.begin() + 2048);
    const WinEventRecord record{event, hwnd, objectId, childId};
    // Every event is recorded, whether or not a hook listens.
    records.push_back(record);
    const DWORD time = static_cast<DWORD>(Ui().clock);
    // A copy: an in-context hook may hook or unhook.
    const std::vector<WinEventHook> hooks = Hooks();
    for (const WinEventHook& h : hooks)
    {
        if (event < h.eventMin || event > h.eventMax) continue;
        // Every event here comes from this process and thread, so hooks that skip their own never
        // fire.
        if (h.flags & (WINEVENT_SKIPOWNPROCESS | WINEVENT_SKIPOWNTHREAD)) continue;
        if (h.flags & WINEVENT_INCONTEXT)
        {
            // Checked against the live list, because an earlier procedure in this loop may have
            // unhooked this one.
            if (FindHook(h.handle))
                h.proc(h.handle, event, hwnd, objectId, childId, GetCurrentThreadId(), time);
        }
        else
            Pending().push_back(PendingWinEvent{h.handle, record, time});
    }
}

HWINEVENTHOOK SetWinEventHook(DWORD eventMin, DWORD eventMax, HMODULE module, WINEVENTPROC proc,
                              DWORD processId, DWORD, DWORD flags)
{
    // A missing procedure or a reversed range answers null. The thread id argument is ignored.
    if (!proc || eventMin > eventMax) return nullptr;
    // An in-context hook names the module that holds its procedure.
    if ((flags & WINEVENT_INCONTEXT) && !module) return nullptr;
    // Only this process raises events here.
    if (processId && processId != GetCurrentProcessId()) return nullptr;
    // Handles count up from 0x4001 and are never reused, so a stale handle cannot match a newer
    // hook.
    static uintptr_t next = 0x4000;
    const auto handle = reinterpret_cast<HWINEVENTHOOK>(++next);
    Hooks().push_back(WinEventHook{handle, eventMin, eventMax, proc, processId, flags});
    return handle;
}

BOOL UnhookWinEvent(HWINEVENTHOOK hook)
{
    auto& hooks = Hooks();
    auto it =
        std::find_if(hooks.begin(), hooks.end(), [&](const WinEventHook& h) { return h.handle == hook; });
    // An unknown or already removed handle answers FALSE.
    if (it == hooks.end()) return FALSE;
    hooks.erase(it);
    return TRUE;
}

LRESULT LresultFromObject(REFIID, WPARAM, IUnknown* object)
{
    if (!object) return E_INVALIDARG;
    // Ids start at 1 and only grow, so every id is positive. Errors such as E_INVALIDARG are
    // negative, and callers treat only a result above zero as an id.
    static LRESULT next = 1;
    // The reference taken here is held in the table until the id is claimed.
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
    // An id can be claimed once: it leaves the table here, and a second claim answers
    // E_INVALIDARG.
    Handed().erase(it);
    const HRESULT hr = unknown->QueryInterface(riid, object);
    // Drops the table's reference. The caller keeps only the one QueryInterface added, or none
    // when it failed.
    unknown->Release();
    return hr;
}

// ---- The standard accessible object -------------------------------------------------------------------

namespace
{

// Declared ahead because ChildEnum and StdAccessible create objects through it before its body.
HRESULT StdObject(HWND hwnd, LONG objectId, IDispatch** out);

// The reference count of the objects handed out here.
template <class Interface>
class RefCounted : public Interface
{
public:
    // The count starts at 1, so whoever calls new owns the first reference.
    ULONG STDMETHODCALLTYPE AddRef() override { return ++m_refs; }
    ULONG STDMETHODCALLTYPE Release() override
    {
        const ULONG left = --m_refs;
        // The last Release deletes the object.
        if (!left) delete this;
        return left;
    }

protected:
    // Protected and virtual, so the delete in Release reaches the derived destructor and outside
    // code cannot delete directly.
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

// Walks a list of child window handles fixed when it was made, keeping the position in m_at.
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
    // Fills up to count items with new window objects, each owning one reference for the caller. A
    // child whose window is gone advances the position without using a slot. With 3 live children
    // and count 5, n ends at 3 and the answer is S_FALSE.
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
        // Clamped at the end. At 1 of 3, skipping 5 lands on 3 and answers S_FALSE.
        m_at = std::min(m_children.size(), m_at + count);
        return m_at < m_children.size() ? S_OK : S_FALSE;
    }
    HRESULT STDMETHODCALLTYPE Reset() override
    {
        m_at = 0;
        return S_OK;
    }
    // The copy takes the same handles and position but moves on its own afterwards.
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

// Stands for a window by handle and object id. Each call looks the window up again, so once the
// window is destroyed the calls answer E_FAIL.
class StdAccessible final : public RefCounted<IAccessible>
{
public:
    StdAccessible(HWND hwnd, LONG objectId) : m_hwnd(hwnd), m_objectId(objectId) {}

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** object) override
    {
        if (!object) return E_POINTER;
        *object = nullptr;
        if (riid == IID_IUnknown || riid == IID_IDispatch || riid == IID_IAccessible) return Give(object);
        // Asking for IEnumVARIANT answers a new enumerator over the current children, not this
        // object. AccessibleChildren enumerates this way.
        if (riid == IID_IEnumVARIANT)
        {
            *object = static_cast<IEnumVARIANT*>(new ChildEnum(Children()));
            return S_OK;
        }
        return E_NOINTERFACE;
    }
    HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) override
    {
        // No type information is offered, so the IDispatch calls below answer E_NOTIMPL.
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
        // The client object's parent is its own window's window object. A window object's parent
        // is the client object of its parent window, and only child windows have one; others
        // answer S_FALSE.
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
        // Child ids are 1-based into the child list. With two children, 2 gives list[1], while 0
        // or 3 answer E_INVALIDARG.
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
        // Only CHILDID_SELF is accepted. A window with empty text answers S_FALSE and a null name.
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
        // A client object reports the client role. Any other object id reports the window role.
        role->lVal = m_objectId == OBJID_CLIENT ? ROLE_SYSTEM_CLIENT : ROLE_SYSTEM_WINDOW;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE get_accState(VARIANT child, VARIANT* state) override
    {
        if (!state) return E_POINTER;
        Window* w = Alive();
        if (!w) return E_FAIL;
        if (!Self(child)) return E_INVALIDARG;
        // Every window counts as focusable. Disabled, hidden and focused windows add their bits.
        LONG s = STATE_SYSTEM_FOCUSABLE;
        if (w->style & WS_DISABLED) s |= STATE_SYSTEM_UNAVAILABLE;
        if (!IsVisible(w)) s |= STATE_SYSTEM_INVISIBLE;
        if (Ui().focus == m_hwnd) s |= STATE_SYSTEM_FOCUSED;
        VariantInit(state);
        state->vt = VT_I4;
        state->lVal = s;
        return S_OK;
    }
    // Help topics are never offered. The out values are reset when given, and the answer is
    // S_FALSE.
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
        // Focus on this window answers CHILDID_SELF. Otherwise the direct child that holds the
        // focus, or contains it, comes as its window object. Focus elsewhere answers S_FALSE.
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
        // No selection is ever reported: an empty variant and S_FALSE.
        return Alive() ? S_FALSE : E_FAIL;
    }
    HRESULT STDMETHODCALLTYPE accSelect(LONG flags, VARIANT child) override
    {
        if (!Alive()) return E_FAIL;
        if (!Self(child)) return E_INVALIDARG;
        // Only SELFLAG_TAKEFOCUS has an effect. Other flags are accepted and ignored.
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
        // First and last come from the child list. Next and previous follow the window order
        // through GetWindow, and the directional values act the same way.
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
        // No target, such as an empty child list or no sibling, answers S_FALSE with an empty
        // variant.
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
        // The point is in screen coordinates. Outside this object's bounds the answer is S_FALSE
        // with an empty variant.
        if (!PtInRect(&r, POINT{x, y})) return S_FALSE;
        // The first visible child, in child-list order, whose screen rectangle holds the point
        // wins. Otherwise the point falls to the object itself.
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
    // There is no default action to perform.
    HRESULT STDMETHODCALLTYPE accDoDefaultAction(VARIANT) override { return DISP_E_MEMBERNOTFOUND; }
    HRESULT STDMETHODCALLTYPE put_accName(VARIANT, BSTR) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE put_accValue(VARIANT, BSTR) override { return E_NOTIMPL; }

private:
    Window* Alive() const { return FindWindowObject(m_hwnd); }
    static bool Self(const VARIANT& v) { return v.vt == VT_I4 && v.lVal == CHILDID_SELF; }
    RECT Bounds(const Window* w) const
    {
        // A window object covers the whole window on screen. A client object covers the client
        // area from its screen origin: origin (110, 130) with client 200 x 100 gives {110, 130,
        // 310, 230}.
        if (m_objectId != OBJID_CLIENT) return ScreenRect(w);
        const POINT o = ClientScreenOrigin(w);
        return {o.x, o.y, o.x + w->ClientWidth(), o.y + w->ClientHeight()};
    }
    std::vector<HWND> Children() const
    {
        // Direct children in the window's own order. Empty once the window is gone.
        std::vector<HWND> list;
        if (Window* w = Alive())
            for (Window* c : w->children)
                list.push_back(c->hwnd);
        return list;
    }
    // Shared by the text properties that have no text here. It answers S_FALSE for the object
    // itself and E_INVALIDARG for any child id.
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
    // An unknown handle answers E_INVALIDARG. Otherwise the new object's single reference goes to
    // the caller.
    if (!FindWindowObject(hwnd)) return E_INVALIDARG;
    *out = new StdAccessible(hwnd, objectId);
    return S_OK;
}

} // namespace

HRESULT CreateStdAccessibleObject(HWND hwnd, LONG objectId, REFIID riid, void** object)
{
    if (!object) return E_POINTER;
    *object = nullptr;
    // Unknown handles answer E_INVALIDARG before any object is made.
    if (!FindWindowObject(hwnd)) return E_INVALIDARG;
    auto* a = new StdAccessible(hwnd, objectId);
    const HRESULT hr = a->QueryInterface(riid, object);
    // Drops the creation reference. On success the caller holds the one QueryInterface added; on
    // failure the object is destroyed here.
    a->Release();
    return hr;
}

HRESULT AccessibleObjectFromWindow(HWND hwnd, DWORD objectId, REFIID riid, void** object)
{
    if (!object) return E_POINTER;
    *object = nullptr;
    if (!FindWindowObject(hwnd)) return E_INVALIDARG;
    // The window may answer WM_GETOBJECT itself. A positive result is an id from LresultFromObject
    // and is claimed here; zero or less falls back to the standard object.
    const LRESULT r = SendMessageW(hwnd, WM_GETOBJECT, 0, static_cast<LPARAM>(static_cast<LONG>(objectId)));
    if (r > 0) return ObjectFromLresult(r, riid, 0, object);
    return CreateStdAccessibleObject(hwnd, static_cast<LONG>(objectId), riid, object);
}

HRESULT AccessibleObjectFromEvent(HWND hwnd, DWORD objectId, DWORD childId, IAccessible** object,
                                  VARIANT* child)
{
    if (!object || !child) return E_INVALIDARG;
    *object = nullptr;
    VariantInit(child);
    void* found = nullptr;
    HRESULT hr = AccessibleObjectFromWindow(hwnd, objectId, IID_IAccessible, &found);
    if (FAILED(hr)) return hr;
    auto* container = static_cast<IAccessible*>(found);
    child->vt = VT_I4;
    child->lVal = static_cast<LONG>(childId);
    // A child id other than CHILDID_SELF that names an object of its own answers that object with
    // CHILDID_SELF. On a client object, child id 2 gives the second child's window object and lVal
    // 0.
    if (static_cast<LONG>(childId) != CHILDID_SELF)
    {
        IDispatch* dispatch = nullptr;
        if (container->get_accChild(*child, &dispatch) == S_OK && dispatch)
        {
            void* own = nullptr;
            hr = dispatch->QueryInterface(IID_IAccessible, &own);
            dispatch->Release();
            if (SUCCEEDED(hr))
            {
                container->Release();
                *object = static_cast<IAccessible*>(own);
                child->lVal = CHILDID_SELF;
                return S_OK;
            }
        }
    }
    *object = container;
    return S_OK;
}

HRESULT AccessibleChildren(IAccessible* container, LONG start, LONG count, VARIANT* children, LONG* obtained)
{
    if (!container || !children || !obtained || start < 0 || count < 0) return E_INVALIDARG;
    *obtained = 0;
    // Every slot is emptied first, so slots past the ones filled are left as VT_EMPTY.
    for (LONG i = 0; i < count; ++i)
        VariantInit(&children[i]);
    LONG got = 0;
    void* e = nullptr;
    // The enumerator is preferred. Reset and Skip position it at start before Next fills the
    // slots.
    if (SUCCEEDED(container->QueryInterface(IID_IEnumVARIANT, &e)) && e)
    {
        auto* items = static_cast<IEnumVARIANT*>(e);
        items->Reset();
        if (start > 0) items->Skip(static_cast<ULONG>(start));
        ULONG fetched = 0;
        const HRESULT hr = items->Next(static_cast<ULONG>(count), children, &fetched);
        items->Release();
        if (FAILED(hr)) return hr;
        // Capped at count, in case an enumerator reports more than it was asked for.
        got = static_cast<LONG>(std::min<ULONG>(fetched, static_cast<ULONG>(count)));
    }
    else
    {
        LONG total = 0;
        const HRESULT hr = container->get_accChildCount(&total);
        if (FAILED(hr)) return hr;
        // Without an enumerator, plain ids are numbered from start + 1 up to the count. With start
        // 1, count 5 and 3 children this gives ids 2 and 3, got 2, and S_FALSE.
        for (LONG id = start + 1; got < count && id >= 1 && id <= total; ++id, ++got)
        {
            children[got].vt = VT_I4;
            children[got].lVal = id;
        }
    }
    // A child that is an object of its own comes as that object.
    for (LONG i = 0; i < got; ++i)
    {
        // Entries that are already objects are left as they are.
        if (children[i].vt != VT_I4) continue;
        IDispatch* dispatch = nullptr;
        if (container->get_accChild(children[i], &dispatch) == S_OK && dispatch)
        {
            children[i].vt = VT_DISPATCH;
            children[i].pdispVal = dispatch;
        }
    }
    *obtained = got;
    return got < count ? S_FALSE : S_OK;
}

namespace
{

// With no buffer, answers the full length without the terminator. A zero size answers 0. Otherwise
// it copies at most size - 1 characters, adds the terminator and answers the count copied:
// "window" into size 4 gives "win" and 3.
UINT CopyText(const char16_t* source, LPWSTR text, UINT size)
{
    const UINT length = static_cast<UINT>(std::char_traits<char16_t>::length(source));
    if (!text) return length;
    if (size == 0) return 0;
    const UINT n = std::min(length, size - 1);
    std::memcpy(text, source, n * sizeof(char16_t));
    text[n] = 0;
    return n;
}

} // namespace

UINT GetRoleTextW(DWORD role, LPWSTR text, UINT size)
{
    static const char16_t* const names[] = {u"unknown object",
                                            u"title bar",
                                            u"menu bar",
                                            u"scroll bar",
                                            u"grip",
                                            u"sound",
                                            u"cursor",
                                            u"caret",
                                            u"alert",
                                            u"window",
                                            u"client",
                                            u"popup menu",
                                            u"menu item",
                                            u"tool tip",
                                            u"application",
                                            u"document",
                                            u"pane",
                                            u"chart",
                                            u"dialog",
                                            u"border",
                                            u"grouping",
                                            u"separator",
                                            u"tool bar",
                                            u"status bar",
                                            u"table",
                                            u"column header",
                                            u"row header",
                                            u"column",
                                            u"row",
                                            u"cell",
                                            u"link",
                                            u"help balloon",
                                            u"character",
                                            u"list",
                                            u"list item",
                                            u"outline",
                                            u"outline item",
                                            u"page tab",
                                            u"property page",
                                            u"indicator",
                                            u"graphic",
                                            u"text",
                                            u"editable text",
                                            u"push button",
                                            u"check box",
                                            u"radio button",
                                            u"combo box",
                                            u"drop down",
                                            u"progress bar",
                                            u"dial",
                                            u"hot key field",
                                            u"slider",
                                            u"spin box",
                                            u"diagram",
                                            u"animation",
                                            u"equation",
                                            u"drop down button",
                                            u"menu button",
                                            u"grid drop down button",
                                            u"white space",
                                            u"page tab list",
                                            u"clock"};
    // Role numbers past the table get the first name.
    return CopyText(role < std::size(names) ? names[role] : names[0], text, size);
}

UINT GetStateTextW(DWORD stateBit, LPWSTR text, UINT size)
{
    static const char16_t* const names[] = {u"unavailable",
                                            u"selected",
                                            u"focused",
                                            u"pressed",
                                            u"checked",
                                            u"mixed",
                                            u"read only",
                                            u"hot tracked",
                                            u"default",
                                            u"expanded",
                                            u"collapsed",
                                            u"busy",
                                            u"floating",
                                            u"marquee",
                                            u"animated",
                                            u"invisible",
                                            u"offscreen",
                                            u"sizeable",
                                            u"moveable",
                                            u"self voicing",
                                            u"focusable",
                                            u"selectable",
                                            u"linked",
                                            u"traversed",
                                            u"multiple selectable",
                                            u"extended selectable",
                                            u"alert low",
                                            u"alert medium",
                                            u"alert high",
                                            u"protected",
                                            u"has popup"};
    // Zero is "normal". A value with more than one bit set gets the empty text.
    if (stateBit == 0) return CopyText(u"normal", text, size);
    // One bit only; anything else has no text.
    if (stateBit & (stateBit - 1)) return CopyText(u"", text, size);
    // Finds the index of the single set bit: 0x4 gives 2, which is "focused".
    unsigned bit = 0;
    while (!(stateBit & (1u << bit)))
        ++bit;
    // Bits past the table get the empty text.
    return CopyText(bit < std::size(names) ? names[bit] : u"", text, size);
}

// ---- The screen reader of the recorder -------------------------------------------------------------

namespace pal
{

namespace
{

std::vector<AccessibleReading>& ReadingList()
{
    // Filled by ReaderProc and emptied by each StartReading.
    static std::vector<AccessibleReading> list;
    return list;
}

HWINEVENTHOOK& ReaderHook()
{
    static HWINEVENTHOOK hook = nullptr;
    return hook;
}

void CALLBACK ReaderProc(HWINEVENTHOOK, DWORD event, HWND hwnd, LONG objectId, LONG childId, DWORD, DWORD)
{
    // Each delivered event is read at once, while the window is still in its state at delivery.
    ReadingList().push_back(AccessibilityRecorder::ReadEvent(event, hwnd, objectId, childId));
}

} // namespace

void AccessibilityRecorder::StartReading()
{
    ReadingList().clear();
    // The hook is out of context, so readings appear only when DeliverWinEvents runs. A second
    // start keeps the one hook it already has.
    if (!ReaderHook())
        ReaderHook() = SetWinEventHook(EVENT_OBJECT_FOCUS, EVENT_OBJECT_SELECTION, nullptr, ReaderProc, 0, 0,
                                       WINEVENT_OUTOFCONTEXT);
}

void AccessibilityRecorder::StopReading()
{
    if (ReaderHook()) UnhookWinEvent(ReaderHook());
    // Cleared even when no hook was set, so a later StartReading hooks again.
    ReaderHook() = nullptr;
}

const std::vector<AccessibleReading>& AccessibilityRecorder::Readings()
{
    return ReadingList();
}

AccessibleReading AccessibilityRecorder::Read(IAccessible* object, LONG childId)
{
    AccessibleReading r;
    r.childId = childId;
    // Without an object only the child id is set, and hr keeps its default.
    if (!object) return r;
    r.hr = S_OK;
    VARIANT child;
    VariantInit(&child);
    child.vt = VT_I4;
    child.lVal = childId;
    BSTR name = nullptr;
    // The name's result is kept as well, so a reading can tell S_FALSE for empty text from a
    // failure.
    r.nameResult = object->get_accName(child, &name);
    if (name) r.name.assign(name, SysStringLen(name));
    SysFreeString(name);
    VARIANT v;
    if (SUCCEEDED(object->get_accRole(child, &v)) && v.vt == VT_I4) r.role = v.lVal;
    VariantClear(&v);
    if (SUCCEEDED(object->get_accState(child, &v)) && v.vt == VT_I4) r.state = v.lVal;
    VariantClear(&v);
    return r;
}

// Resolves the event the way AccessibleObjectFromEvent does. On success, Read fills the reading
// with the resolved child id and sets hr to S_OK. On failure only hr and the event are set.
AccessibleReading AccessibilityRecorder::ReadEvent(DWORD event, HWND hwnd, LONG objectId, LONG childId)
{
    IAccessible* object = nullptr;
    VARIANT child;
    AccessibleReading r;
    r.hr = AccessibleObjectFromEvent(hwnd, static_cast<DWORD>(objectId), static_cast<DWORD>(childId), &object,
                                     &child);
    if (SUCCEEDED(r.hr))
    {
        r = Read(object, child.lVal);
        object->Release();
    }
    r.event = event;
    return r;
}

} // namespace pal
