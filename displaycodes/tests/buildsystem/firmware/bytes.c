/* Prints every table of the generated headers lcd.h (prefix lcd_) and segments.h (prefix
 * seg_) in hexadecimal, a line each, for the test to compare with what it expects and with
 * what displaycodes --format=hex prints. */
#include <stdio.h>

#include "lcd.h"
#include "segments.h"

static void Print(const char* name, const uint8_t* bytes, size_t count) {
    printf("%s", name);
    for (size_t i = 0; i < count; ++i) {
        printf(" %02X", (unsigned)bytes[i]);
    }
    printf("\n");
}

/* A text's codes without the terminating zero, which must be there. */
static void PrintText(const char* name, const char* text, size_t size) {
    Print(name, (const uint8_t*)text, size - 1);
    if (text[size - 1] != '\0') {
        printf("%s has no terminating zero\n", name);
    }
}

int main(void) {
    PrintText("greeting", lcd_greeting, sizeof lcd_greeting);
    PrintText("temperature", lcd_temperature, sizeof lcd_temperature);
    PrintText("bar", lcd_bar, sizeof lcd_bar);
    printf("cgram %u\n", (unsigned)lcd_CGRAM_COUNT);
    for (unsigned s = 0; s < lcd_CGRAM_COUNT; ++s) {
        Print("slot", lcd_cgram[s], sizeof lcd_cgram[s]);
    }
    Print("volts", seg_volts, sizeof seg_volts);
    Print("minus", seg_minus, sizeof seg_minus);
    return 0;
}
