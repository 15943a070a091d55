/* The header as C89 reads it, trigraphs and all: a count of 0 that the loop and a call both
 * take, with no inline and no unused function, and each trigraph of the texts kept as the
 * characters it is made of. */
#include <stdio.h>
#include "lcd_texts.h"

static void load(unsigned slot, DISPLAYCODES_CONST uint8_t *rows) {
    printf("slot %u row %u\n", slot, (unsigned)rows[0]);
}

int main(void) {
    unsigned s;
    for (s = 0; s < CGRAM_COUNT; ++s) {
        load(s, cgram[s]);
    }
    printf("count %u\n", (unsigned)cgram_count());
    printf("%s\n", trigraphs);
    return 0;
}
