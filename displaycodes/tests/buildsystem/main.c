/* A firmware's use of the generated header: it prints the codes it would send and the custom
 * characters it would load with the README's loop, so the test can tell which header the
 * program was built from. */
#include <stdio.h>

#include "lcd_texts.h"
#include "lcd_texts.h" /* the include guard makes a second include harmless */

size_t TemperatureCodes(const char** codes); /* screen.c */
const char* ScreenGreeting(void);            /* screen.c */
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
    const char* temperatureCodes = NULL;
    const size_t temperatureLength = TemperatureCodes(&temperatureCodes);
    PrintCodes("greeting", greeting, sizeof greeting - 1);
    PrintCodes("temperature", temperatureCodes, temperatureLength);
    printf("cgram %u\n", (unsigned)CGRAM_COUNT);
    for (unsigned s = 0; s < CGRAM_COUNT; ++s) {
        PrintCodes("slot", (const char*)cgram[s], sizeof cgram[s]);
    }
    printf("c++ %lu\n", CxxGreetingLength());
    printf("greetings %s\n", ScreenGreeting() == greeting ? "one" : "two");
    return 0;
}
