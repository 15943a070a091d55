/* A second C file with the header that uses one text only: a header whose definitions clash
 * between files, or warn where a file does not use them all, fails the build here. */
#include <stddef.h>

#include "lcd_texts.h"

size_t TemperatureCodes(const char** codes);

size_t TemperatureCodes(const char** codes) {
    *codes = temperature;
    return sizeof temperature - 1;
}
