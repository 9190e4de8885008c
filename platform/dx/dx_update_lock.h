#pragma once
// The begin/end update counting of the suite's lists and managers: a change while updates are held
// is remembered and told once, at the last end.

namespace pal
{
class DxUpdateLock
{
public:
    void Begin() { ++m_count; }
    // True when a change held back is to be told now.
    bool End()
    {
        if (m_count == 0 || --m_count > 0 || !m_pending) return false;
        m_pending = false;
        return true;
    }
    // True when the change may be told now; false when it is held (and remembered).
    bool Change()
    {
        if (m_count == 0) return true;
        m_pending = true;
        return false;
    }
    bool Held() const { return m_count > 0; }

private:
    int m_count = 0;
    bool m_pending = false;
};
} // namespace pal
