#pragma once
// Gives pipes a writer when the time is up, so that an open or a read waiting on one ends (and the
// test fails) instead of hanging. What still runs well after that (a read of a device without end)
// ends the program with a message: the run fails instead of hanging.

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <thread>
#include <vector>

class PipeWatch
{
public:
    PipeWatch(std::vector<std::filesystem::path> pipes, std::chrono::seconds limit)
        : m_thread(
              [this, pipes = std::move(pipes), limit]
              {
                  std::unique_lock lock(m_mutex);
                  if (m_done.wait_for(lock, limit, [this] { return m_stop; })) return;
                  m_fired = true;
                  const auto end = std::chrono::steady_clock::now() + 2 * limit;
                  while (!m_done.wait_for(lock, std::chrono::milliseconds(50), [this] { return m_stop; }))
                  {
                      for (const std::filesystem::path& pipe : pipes)
                      {
                          const int fd = open(pipe.c_str(), O_WRONLY | O_NONBLOCK);
                          if (fd >= 0) close(fd);
                      }
                      if (std::chrono::steady_clock::now() > end)
                      {
                          std::fprintf(stderr, "still running at three times the time limit: stopped\n");
                          std::_Exit(2);
                      }
                  }
              })
    {
    }
    ~PipeWatch()
    {
        {
            std::lock_guard lock(m_mutex);
            m_stop = true;
        }
        m_done.notify_all();
        m_thread.join();
    }
    PipeWatch(const PipeWatch&) = delete;
    PipeWatch& operator=(const PipeWatch&) = delete;

    // Whether the time ran out.
    bool Fired() const { return m_fired; }

private:
    std::mutex m_mutex;
    std::condition_variable m_done;
    bool m_stop = false;
    std::atomic<bool> m_fired{false};
    std::thread m_thread;
};
