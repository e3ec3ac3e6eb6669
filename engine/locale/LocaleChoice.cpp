// How a culture is chosen by name, the same whichever library formats for it.
#include <cstdlib>

#include "engine/core/Debug.h"
#include "engine/locale/Locale.h"

namespace engine {

Locale Locale::FromName(std::string_view name) {
    Result<Locale> found = Find(name);
    if (found) return *found;
    const Locale used = Nearest(name);
    Debug::Warn(found.error() + "; using " + used.name());
    return used;
}

Locale Locale::FromEnvironment() {
    for (const char* var : {"LC_ALL", "LC_TIME", "LANG"})
        if (const char* value = std::getenv(var); value && *value) return FromName(value);
    return FromName("");
}

}  // namespace engine
