/* A firmware's use of the generated header: it prints the codes it would send, so the test can
 * tell which header the program was built from. */
#include <stddef.h>
#include <stdio.h>

#include "lcd_texts.h"
#include "lcd_texts.h" /* the include guard makes a second include harmless */

size_t TemperatureCodes(const char** codes); /* screen.c */
unsigned long CxxGreetingLength(void);       /* texts.cpp */

static void PrintCodes(const char* name, const char* codes, size_t length) {
    size_t i;
    printf("%s", name);
    for (i = 0; i < length; ++i) {
        printf(" %02X", (unsigned)(unsigned char)codes[i]);
    }
    printf("\n");
}

int main(void) {
    const size_t slots = sizeof cgram / sizeof cgram[0];
    const char* temperatureCodes = NULL;
    const size_t temperatureLength = TemperatureCodes(&temperatureCodes);
    size_t s;
    PrintCodes("greeting", greeting, sizeof greeting - 1);
    PrintCodes("temperature", temperatureCodes, temperatureLength);
    printf("cgram %lu\n", (unsigned long)slots);
    for (s = 0; s < slots; ++s) {
        PrintCodes("slot", (const char*)cgram[s], sizeof cgram[s]);
    }
    printf("c++ %lu\n", CxxGreetingLength());
    return 0;
}
