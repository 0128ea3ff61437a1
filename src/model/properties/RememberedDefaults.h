#pragma once

#include "model/properties/Variant.h"

#include <cstdint>

namespace quillon {

class TVYRProperty;

// While one lives, the calculated default of each property is remembered on this thread once it
// is computed, so that a calculation that reads one value many times (a chain's emissions, its
// compliance, its warnings) computes it once. Any counted change to a model (see
// ModelChangeCount) forgets them all. Scopes nest; the outermost one remembers.
class RememberedDefaultsScope {
public:
    RememberedDefaultsScope();
    ~RememberedDefaultsScope();
    RememberedDefaultsScope(const RememberedDefaultsScope&) = delete;
    RememberedDefaultsScope& operator=(const RememberedDefaultsScope&) = delete;

private:
    bool m_outermost;
};

// The calculated default of property as the scope in force remembers it; null outside a scope or
// when it is not known yet (or no longer, after a change).
const Variant* RememberedDefault(const TVYRProperty& property);

// Remembers value as the calculated default of property in the scope in force, when the model has
// not changed since the scope last forgot (a default computed across a change is not kept).
// Nothing happens outside a scope.
void RememberDefault(const TVYRProperty& property, std::uint64_t changesBefore,
                     const Variant& value);

} // namespace quillon
