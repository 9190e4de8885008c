#pragma once
// The user's, the computer's and the DNS domain's names.
//
// Real answers come from the system (getpwuid, gethostname; the DNS domain is what follows the first
// dot of the host name, empty when there is none). Tests set the answers with pal::SetIdentityOverride.

#include <optional>
#include <string>

#include "platform/win32/win_types.h"

#define UNLEN 256
#define MAX_COMPUTERNAME_LENGTH 15

enum COMPUTER_NAME_FORMAT
{
    ComputerNameNetBIOS,
    ComputerNameDnsHostname,
    ComputerNameDnsDomain,
    ComputerNameDnsFullyQualified,
    ComputerNamePhysicalNetBIOS,
    ComputerNamePhysicalDnsHostname,
    ComputerNamePhysicalDnsDomain,
    ComputerNamePhysicalDnsFullyQualified,
    ComputerNameMax
};

// *size: the buffer's size in characters. Success: TRUE, *size = length including the terminator.
// Too small: FALSE, ERROR_INSUFFICIENT_BUFFER, *size = characters needed including the terminator.
BOOL GetUserNameW(LPWSTR buffer, LPDWORD size);
// The NetBIOS name (upper case, at most MAX_COMPUTERNAME_LENGTH characters). Success: *size = length
// without the terminator. Too small: FALSE, ERROR_BUFFER_OVERFLOW, *size = characters needed
// including the terminator.
BOOL GetComputerNameW(LPWSTR buffer, LPDWORD size);
// Success: *size = length without the terminator. Too small (or a null buffer): FALSE,
// ERROR_MORE_DATA, *size = characters needed including the terminator.
BOOL GetComputerNameExW(COMPUTER_NAME_FORMAT format, LPWSTR buffer, LPDWORD size);

namespace pal
{

// One scripted answer: the name, or a failure with that last error.
struct IdentityAnswer
{
    std::u16string value;
    DWORD failWith = 0;
};

// Answers that replace the system's; unset ones still come from the system.
struct IdentityOverride
{
    std::optional<IdentityAnswer> userName;
    std::optional<IdentityAnswer> computerName; // NetBIOS and DNS host name
    std::optional<IdentityAnswer> dnsDomain;
};

void SetIdentityOverride(const IdentityOverride& answers);
void ClearIdentityOverride();

} // namespace pal
