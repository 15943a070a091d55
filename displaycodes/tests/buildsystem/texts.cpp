// The header in a C++ part of the firmware that uses one text only: what it does not use must
// not warn.
#include "lcd_texts.h"

#include <cstring>

extern "C" unsigned long CxxGreetingLength() {
    return static_cast<unsigned long>(std::strlen(greeting));
}
