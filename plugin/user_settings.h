#pragma once
// The persisted user identity ("user.cfg") and the rule that turns it into the author name.

#include "platform/rtl/published.h"
#include "zm/base/zm_config.h"

class UserSettings : public ZM_config
{
public:
    enum Type
    {
        WindowsUser = 0,
        UserAndComputer = 1,
        CustomName = 2,
        UserAtDomain = 3
    };

    explicit UserSettings(const UnicodeString& path);

    static const pal::PropertyTable& StaticProperties();
    const pal::PropertyTable* PublishedProperties() const override { return &StaticProperties(); }

    // The name for the type; "unknown" when nothing could be read (or for an unknown type).
    UnicodeString UserName(Type type) const;

    int UserType() const { return m_userType; }
    void SetUserType(int value) { m_userType = value; }
    UnicodeString CustomUser() const { return m_customUser; }
    void SetCustomUser(const UnicodeString& value) { m_customUser = value; }

private:
    int m_userType = 0;
    UnicodeString m_customUser;
};
