/*
 * Assign dispatches twice: the target asks the source to AssignTo it, and an override on either
 * side may handle the pair; an unhandled pair ends in AssignError on the target, naming source
 * class, then target class.
 */
#include "platform/rtl/persistent.h"

#include "platform/rtl/exceptions.h"

void TPersistent::Assign(TPersistent* source)
{
    if (source)
        source->AssignTo(this);
    else
        AssignError(nullptr);
}

void TPersistent::AssignTo(TPersistent* dest)
{
    dest->AssignError(this);
}

void TPersistent::AssignError(TPersistent* source)
{
    UnicodeString sourceName = source ? source->ClassName() : UnicodeString(u"nil");
    throw EConvertError(
        Exception::FormatMessage(u"Cannot assign a %s to a %s", sourceName.c_str(), ClassName().c_str()));
}

UnicodeString TPersistent::GetNamePath() const
{
    UnicodeString result = ClassName();
    TPersistent* owner = GetOwner();
    if (owner)
    {
        UnicodeString ownerPath = owner->GetNamePath();
        // An empty owner path adds no leading dot.
        if (!ownerPath.IsEmpty()) result = ownerPath + u"." + result;
    }
    return result;
}

void TPersistent::DefineProperties(TFiler*) {}
