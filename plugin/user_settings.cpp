/*
 * Works out the user name shown for edits from a chosen type and the Windows user, computer and
 * domain names, and publishes UserType and CustomUser as properties of the settings file.
 */
#include "plugin/user_settings.h"

#include "platform/win32/identity.h"

namespace
{

// One of the computer name calls into a buffer of the given size; empty when it failed.
template <class Call>
UnicodeString ReadName(DWORD size, Call call)
{
    // The buffer is filled with zeros and its size is passed in as the length. Only the text up to
    // the first NUL is kept, and a failed call gives an empty name.
    std::u16string buffer(size, u'\0');
    DWORD length = size;
    if (!call(buffer.data(), &length)) return UnicodeString();
    return UnicodeString(buffer.c_str());
}

} // namespace

UserSettings::UserSettings(const UnicodeString& path) : ZM_config(path) {}

const pal::PropertyTable& UserSettings::StaticProperties()
{
    using P = pal::Publish<UserSettings>;
    // The table extends TComponent's properties. UserType's default of 0 keeps that value out of
    // the written file.
    static const pal::PropertyTable table(
        &TComponent::StaticProperties(),
        {
            P::Integer(u"UserType", &UserSettings::UserType, &UserSettings::SetUserType).Default(0),
            P::String(u"CustomUser", &UserSettings::CustomUser, &UserSettings::SetCustomUser),
        });
    return table;
}

UnicodeString UserSettings::UserName(Type type) const
{
    UnicodeString name;
    // The name parts are added in order. For UserAndComputer with the user call failing, the name
    // stays empty, the " / " separator is skipped and the result is just the computer name.
    if (type == WindowsUser || type == UserAndComputer || type == UserAtDomain)
        name = ReadName(UNLEN + 1, [](LPWSTR b, LPDWORD s) { return GetUserNameW(b, s); });
    if (type == CustomName) name = m_customUser;
    if (type == UserAndComputer)
    {
        const UnicodeString computer =
            ReadName(MAX_COMPUTERNAME_LENGTH + 1, [](LPWSTR b, LPDWORD s) { return GetComputerNameW(b, s); });
        if (!computer.IsEmpty())
        {
            if (!name.IsEmpty()) name += u" / ";
            name += computer;
        }
    }
    if (type == UserAtDomain)
    {
        // A DNS domain name can be 255 characters long (a 16-character buffer cut every longer
        // one down to the NetBIOS name).
        UnicodeString place = ReadName(256, [](LPWSTR b, LPDWORD s)
                                       { return GetComputerNameExW(ComputerNameDnsDomain, b, s); });
        // When the DNS domain is empty or its call fails, the NetBIOS computer name is used after
        // the "@" instead.
        if (place.IsEmpty())
            place = ReadName(MAX_COMPUTERNAME_LENGTH + 1, [](LPWSTR b, LPDWORD s)
                             { return GetComputerNameExW(ComputerNameNetBIOS, b, s); });
        if (!place.IsEmpty())
        {
            if (!name.IsEmpty()) name += u"@";
            name += place;
        }
    }
    // Trimming turns a name made only of blanks into an empty one, and an empty name becomes
    // "unknown". This also covers a type that matches none of the branches above.
    name = name.Trim();
    return name.IsEmpty() ? UnicodeString(u"unknown") : name;
}
