/*
 * Names classes from their RTTI by demangling, and destroys objects by BeforeDestruction before
 * delete, so overrides of it still see the whole object.
 */
#include "platform/rtl/object.h"

#include <cxxabi.h>

#include <cstdlib>
#include <string>

namespace pal
{

UnicodeString ClassNameOf(const std::type_info& type)
{
    int status = 0;
    char* demangled = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
    std::string name = status == 0 && demangled ? demangled : type.name();
    std::free(demangled);
    // Drop template arguments, then the namespaces: "config::Column" -> "Column".
    auto angle = name.find('<');
    // Namespaces are cut only before the first '<': "a::B<c::D>" gives "B<c::D>".
    std::string head = name.substr(0, angle);
    auto scope = head.rfind("::");
    if (scope != std::string::npos) name.erase(0, scope + 2);
    return UnicodeString(pal::FromUtf8(name));
}

} // namespace pal

void TObject::Free()
{
    BeforeDestruction();
    delete this;
}

UnicodeString TObject::ClassName() const
{
    return pal::ClassNameOf(typeid(*this));
}
