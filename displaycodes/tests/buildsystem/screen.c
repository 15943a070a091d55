/* A second C file with the header that uses the texts: a header whose definitions clash
 * between files, or warn where a file does not use them all, fails the build here, and one
 * that gives each file its own copy shows as a second greeting. */
#include <stddef.h>

#include "lcd_texts.h"

size_t TemperatureCodes(const char** codes);
const char* ScreenGreeting(void);

size_t TemperatureCodes(const char** codes) {
    *codes = temperature;
    return sizeof temperature - 1;
}

const char* ScreenGreeting(void) {
    return greeting;
}
