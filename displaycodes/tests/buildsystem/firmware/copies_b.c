/* The other C file that uses the greeting. */
#include "lcd.h"

DISPLAYCODES_CONST char* OtherGreeting(void);

DISPLAYCODES_CONST char* OtherGreeting(void) {
    return lcd_greeting;
}
