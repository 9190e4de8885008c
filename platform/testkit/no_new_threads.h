#pragma once
// Work run in a child process of the test's own, with its own memory figures; and work run where
// no thread can be started: in a child process of the test's own (forked), whose
// every start of a thread the kernel refuses as it refuses one beyond the system's limit (EAGAIN;
// a seccomp filter that refuses clone with CLONE_THREAD and makes clone3 unknown, so that the C
// library falls back to clone). Nothing in the code under test changes: std::thread and
// std::async throw std::system_error there, as they do on a machine out of threads. Processes may
// still be started. Not for ThreadSanitizer, which does not follow a fork into a process whose
// threads fail.

#include <linux/audit.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <sched.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <exception>
#include <functional>
#include <optional>
#include <string>
#include <type_traits>

namespace testkit
{

// Refuses every later start of a thread in this process; false where the filter cannot be set.
inline bool RefuseNewThreads()
{
#if defined(__x86_64__)
    constexpr unsigned kArch = AUDIT_ARCH_X86_64;
#elif defined(__aarch64__)
    constexpr unsigned kArch = AUDIT_ARCH_AARCH64;
#else
    return false;
#endif
#if defined(__x86_64__) || defined(__aarch64__)
#ifndef __NR_clone3
#define __NR_clone3 435
#endif
    sock_filter filter[] = {
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, arch)),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, kArch, 1, 0),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, __NR_clone3, 0, 1),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | ENOSYS),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, __NR_clone, 0, 3),
        // The flags, the first argument's low half.
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, args[0])),
        BPF_JUMP(BPF_JMP | BPF_JSET | BPF_K, CLONE_THREAD, 0, 1),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | EAGAIN),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
    };
    sock_fprog program{static_cast<unsigned short>(sizeof filter / sizeof filter[0]), filter};
    return prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) == 0 &&
           prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &program, 0, 0) == 0;
#endif
}

// Runs `work` in a forked child (where no thread can be started, with `refuseThreads`) and gives
// what it returned: an empty text when all went well, else what went wrong (an exception's text,
// a crash). nullopt where threads cannot be refused here (the test is then skipped).
inline std::optional<std::string> InChildProcess(const std::function<std::string()>& work, bool refuseThreads)
{
    int channel[2];
    if (pipe(channel) != 0) return std::string("no pipe");
    const pid_t child = fork();
    if (child < 0) return std::string("no fork");
    if (child == 0)
    {
        close(channel[0]);
        std::string report;
        if (refuseThreads && !RefuseNewThreads())
            report = "\x01";
        else
        {
            try
            {
                report = work();
            }
            catch (const std::exception& failure)
            {
                report = std::string("exception: ") + failure.what();
            }
            catch (...)
            {
                report = "an exception";
            }
        }
        for (size_t done = 0; done < report.size();)
        {
            const ssize_t n = write(channel[1], report.data() + done, report.size() - done);
            if (n <= 0) break;
            done += static_cast<size_t>(n);
        }
        // Nothing of the parent's runs at exit here (its handlers, its leak check).
        _exit(0);
    }
    close(channel[1]);
    std::string report;
    char buffer[4096];
    for (ssize_t n; (n = read(channel[0], buffer, sizeof buffer)) != 0;)
    {
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) break;
        report.append(buffer, static_cast<size_t>(n));
    }
    close(channel[0]);
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR)
    {
    }
    if (report == "\x01") return std::nullopt;
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return report + " (the child ended " +
               (WIFSIGNALED(status) ? "by signal " + std::to_string(WTERMSIG(status))
                                    : "with " + std::to_string(WEXITSTATUS(status))) +
               ")";
    return report;
}

// Figures measured by `work` in a forked child of their own (a peak resident size that is the
// work's, nothing of its state left behind): the work fills them and answers whether it went well,
// into their `ok`; value-initialised figures when the child could not give them.
template <class Figures, class Work>
Figures InChildProcessFigures(Work work)
{
    static_assert(std::is_trivially_copyable_v<Figures>);
    // Nothing printed so far is printed again by the child.
    std::fflush(stdout);
    const std::optional<std::string> report = InChildProcess(
        [&]
        {
            Figures figures{};
            figures.ok = work(figures);
            return std::string(reinterpret_cast<const char*>(&figures), sizeof figures);
        },
        false);
    Figures figures{};
    if (report && report->size() == sizeof figures) std::memcpy(&figures, report->data(), sizeof figures);
    return figures;
}

inline std::optional<std::string> WithoutNewThreads(const std::function<std::string()>& work)
{
    return InChildProcess(work, true);
}

} // namespace testkit
