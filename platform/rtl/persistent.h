#pragma once
// TPersistent: objects that can be assigned to each other and streamed by their published
// properties (see published.h) and by the properties they define in DefineProperties.

#include "platform/rtl/object.h"
#include "platform/rtl/ustring.h"

class TFiler;

namespace pal
{
class PropertyTable;
}

class TPersistent : public TObject
{
public:
    // Copies source into this object: source->AssignTo(this); a null source or a pair that no
    // class handles raises EConvertError "Cannot assign a %s to a %s".
    virtual void Assign(TPersistent* source);
    virtual UnicodeString GetNamePath() const;

    // The published properties of this object's class (with those of its bases), or null when
    // the class publishes none. Streamable classes override it; see published.h.
    virtual const pal::PropertyTable* PublishedProperties() const { return nullptr; }

    // Properties that are not published but streamed (e.g. the "Strings" of a string list).
    virtual void DefineProperties(TFiler* filer);

protected:
    virtual void AssignTo(TPersistent* dest);
    [[noreturn]] void AssignError(TPersistent* source);

public:
    // The object that owns this one for naming and streaming purposes (a collection for its
    // items, the owner of an owned collection), or null.
    virtual TPersistent* GetOwner() const { return nullptr; }
};
