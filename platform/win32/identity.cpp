/*
 * Answers the user-name and computer-name queries, each name coming from a test override when one
 * is set and otherwise from the system. The private getters return an IdentityAnswer, either a
 * name or an error code, and Answer copies it into the caller's buffer with the size protocol of
 * the public function. NetBIOS and fully qualified names are built on the DNS host name, so a
 * scripted computer name feeds all of them. The overrides are global state guarded by one mutex.
 */
#include "platform/win32/identity.h"

#include <pwd.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <cstring>
#include <mutex>

#include "platform/rtl/codepage.h"
#include "platform/rtl/wcrt.h"
#include "platform/win32/kernel.h"

namespace
{

std::mutex g_overrideMutex;
pal::IdentityOverride g_identityOverride;

// Copies the chosen optional member out under the lock, so a concurrent SetIdentityOverride cannot
// change it while the caller uses it.
std::optional<pal::IdentityAnswer> Scripted(std::optional<pal::IdentityAnswer> pal::IdentityOverride::*which)
{
    std::lock_guard<std::mutex> lock(g_overrideMutex);
    return g_identityOverride.*which;
}

std::string HostName()
{
    char buffer[HOST_NAME_MAX + 1] = {};
    // The zeroed buffer and a size one short of it keep the result terminated even when the name
    // is cut.
    if (gethostname(buffer, sizeof buffer - 1) != 0) return {};
    return buffer;
}

pal::IdentityAnswer SystemUserName()
{
    std::string name;
    char buffer[4096];
    passwd pw{};
    passwd* result = nullptr;
    // Uses the effective user's account entry and falls back to $USER when the lookup fails or has
    // no name. When neither gives a name, the answer is ERROR_NOT_FOUND.
    if (getpwuid_r(geteuid(), &pw, buffer, sizeof buffer, &result) == 0 && result && result->pw_name)
        name = result->pw_name;
    else if (const char* user = std::getenv("USER"))
        name = user;
    if (name.empty()) return {u"", ERROR_NOT_FOUND};
    return {pal::FromUtf8(name), 0};
}

pal::IdentityAnswer UserName()
{
    if (auto scripted = Scripted(&pal::IdentityOverride::userName)) return *scripted;
    return SystemUserName();
}

pal::IdentityAnswer DnsHostName()
{
    if (auto scripted = Scripted(&pal::IdentityOverride::computerName)) return *scripted;
    const std::string host = HostName();
    if (host.empty()) return {u"", ERROR_NOT_FOUND};
    // Keeps only the part before the first dot: for "build.example.org" this gives "build", and
    // DnsDomain gives "example.org".
    return {pal::FromUtf8(host.substr(0, host.find('.'))), 0};
}

pal::IdentityAnswer DnsDomain()
{
    if (auto scripted = Scripted(&pal::IdentityOverride::dnsDomain)) return *scripted;
    const std::string host = HostName();
    const size_t dot = host.find('.');
    return {dot == std::string::npos ? std::u16string() : pal::FromUtf8(host.substr(dot + 1)), 0};
}

pal::IdentityAnswer NetBiosName()
{
    pal::IdentityAnswer answer = DnsHostName();
    if (answer.failWith) return answer;
    // A scripted or system host name is cut to 15 characters and upper-cased per UTF-16 unit, so
    // "workstation-linux" becomes "WORKSTATION-LIN".
    if (answer.value.size() > MAX_COMPUTERNAME_LENGTH) answer.value.resize(MAX_COMPUTERNAME_LENGTH);
    for (char16_t& c : answer.value)
        c = towupper(c);
    return answer;
}

// Copies a name by one of the size protocols. countTerminatorOnSuccess: *size includes the
// terminator after success (GetUserNameW) or not (the computer names).
BOOL Answer(const pal::IdentityAnswer& answer, LPWSTR buffer, LPDWORD size, DWORD tooSmallError,
            bool countTerminatorOnSuccess)
{
    if (!size)
    {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    if (answer.failWith)
    {
        SetLastError(answer.failWith);
        return FALSE;
    }
    // A null buffer is treated like one that is too small. The caller learns the size including
    // the terminator, e.g. 6 for "admin".
    const DWORD needed = static_cast<DWORD>(answer.value.size() + 1);
    if (!buffer || *size < needed)
    {
        *size = needed;
        SetLastError(tooSmallError);
        return FALSE;
    }
    std::memcpy(buffer, answer.value.c_str(), needed * sizeof(char16_t));
    *size = countTerminatorOnSuccess ? needed : needed - 1;
    return TRUE;
}

} // namespace

BOOL GetUserNameW(LPWSTR buffer, LPDWORD size)
{
    return Answer(UserName(), buffer, size, ERROR_INSUFFICIENT_BUFFER, true);
}

BOOL GetComputerNameW(LPWSTR buffer, LPDWORD size)
{
    return Answer(NetBiosName(), buffer, size, ERROR_BUFFER_OVERFLOW, false);
}

BOOL GetComputerNameExW(COMPUTER_NAME_FORMAT format, LPWSTR buffer, LPDWORD size)
{
    pal::IdentityAnswer answer;
    switch (format)
    {
    case ComputerNameNetBIOS:
    case ComputerNamePhysicalNetBIOS:
        answer = NetBiosName();
        break;
    case ComputerNameDnsHostname:
    case ComputerNamePhysicalDnsHostname:
        answer = DnsHostName();
        break;
    case ComputerNameDnsDomain:
    case ComputerNamePhysicalDnsDomain:
        answer = DnsDomain();
        break;
    case ComputerNameDnsFullyQualified:
    case ComputerNamePhysicalDnsFullyQualified:
    {
        answer = DnsHostName();
        // A host-name failure ends here. A domain failure replaces the answer, and an empty domain
        // leaves the bare host name.
        if (answer.failWith) break;
        pal::IdentityAnswer domain = DnsDomain();
        if (domain.failWith)
            answer = domain;
        else if (!domain.value.empty())
            answer.value += u"." + domain.value;
        break;
    }
    default:
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    return Answer(answer, buffer, size, ERROR_MORE_DATA, false);
}

namespace pal
{

void SetIdentityOverride(const IdentityOverride& answers)
{
    std::lock_guard<std::mutex> lock(g_overrideMutex);
    g_identityOverride = answers;
}

void ClearIdentityOverride()
{
    std::lock_guard<std::mutex> lock(g_overrideMutex);
    g_identityOverride = {};
}

} // namespace pal
