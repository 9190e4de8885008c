#pragma once
// The current user: the name recorded as author, and whether every topic may be edited.

#include "platform/rtl/ustring.h"

struct User
{
    UnicodeString Name = u"unknown";
    bool EditAll = false;
};
