#pragma once

#include <ostream>

#include "pictures/Refusal.h"

// Lets GoogleTest show a refusal by its short code in failure messages.
inline void PrintTo(Refusal reason, std::ostream* os)
{
    *os << RefusalCode(reason);
}
