/* Prints the codes that the package's functions wrote for the build, a line a text: its name,
 * then its bytes in hex. */
#include "lcd_texts.h"
#include "seg_texts.h"

#include <stdio.h>

static void print_text(const char *name, DISPLAYCODES_CONST char *text)
{
    printf("%s", name);
    while (*text)
        printf(" %02X", (unsigned)(unsigned char)*text++);
    printf("\n");
}

static void print_bytes(const char *name, DISPLAYCODES_CONST uint8_t *bytes, unsigned count)
{
    printf("%s", name);
    for (unsigned i = 0; i < count; ++i)
        printf(" %02X", (unsigned)bytes[i]);
    printf("\n");
}

int main(void)
{
    print_text("temperature", lcd_temperature);
    print_text("weather", lcd_weather);
    printf("cgram %u\n", (unsigned)lcd_CGRAM_COUNT);
    print_bytes("clock", seg_clock, (unsigned)sizeof seg_clock);
    return 0;
}
