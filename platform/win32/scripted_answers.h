#pragma once
// What the headless stand-ins of modal boxes and dialogs share: a replaceable provider, a queue of
// answers that tests and scripts fill, and a record of what was shown (the most recent few
// thousand). One instance per kind of box; all of it under one lock.

#include <cstddef>
#include <deque>
#include <mutex>
#include <optional>
#include <utility>
#include <vector>

namespace pal
{

template <class Answer, class Provider, class Shown>
class ScriptedAnswers
{
public:
    Provider SetProvider(Provider provider)
    {
        std::lock_guard<std::recursive_mutex> lock(m_mutex);
        std::swap(m_provider, provider);
        return provider;
    }
    Provider CurrentProvider() const
    {
        std::lock_guard<std::recursive_mutex> lock(m_mutex);
        return m_provider;
    }
    void Push(Answer answer)
    {
        std::lock_guard<std::recursive_mutex> lock(m_mutex);
        m_answers.push_back(std::move(answer));
    }
    // The next queued answer, taken out; nothing when none is queued.
    std::optional<Answer> Take()
    {
        std::lock_guard<std::recursive_mutex> lock(m_mutex);
        if (m_answers.empty()) return std::nullopt;
        Answer answer = std::move(m_answers.front());
        m_answers.pop_front();
        return answer;
    }
    void Clear()
    {
        std::lock_guard<std::recursive_mutex> lock(m_mutex);
        m_answers.clear();
    }
    size_t Pending() const
    {
        std::lock_guard<std::recursive_mutex> lock(m_mutex);
        return m_answers.size();
    }
    void Record(Shown shown)
    {
        std::lock_guard<std::recursive_mutex> lock(m_mutex);
        if (m_shown.size() >= kMaxRecorded)
            m_shown.erase(m_shown.begin(), m_shown.begin() + kMaxRecorded / 2);
        m_shown.push_back(std::move(shown));
    }
    const std::vector<Shown>& ShownList() const { return m_shown; }
    void ClearShown()
    {
        std::lock_guard<std::recursive_mutex> lock(m_mutex);
        m_shown.clear();
    }

    static constexpr size_t kMaxRecorded = 4096;

private:
    mutable std::recursive_mutex m_mutex;
    Provider m_provider;
    std::deque<Answer> m_answers;
    std::vector<Shown> m_shown;
};

} // namespace pal
