/* One of two C files of a program that both use a text: with one definition for the program
 * they see the same greeting, and the program exits 0. */
#include "lcd.h"

DISPLAYCODES_CONST char* OtherGreeting(void); /* copies_b.c */

volatile unsigned char shown;

int main(void) {
    shown = (unsigned char)lcd_greeting[0];
    return OtherGreeting() == lcd_greeting ? 0 : 1;
}
