/* A firmware with the screens main and menu of screens.h (prefix lcd_): it loads the slots
 * each screen uses, by the screen's mask, and sends its texts. */
#include <stdint.h>

#include "screens.h"

#ifdef __SDCC
#define PORT (*(volatile uint8_t*)0x5000) /* STM8: PA_ODR */
#else
#define PORT (*(volatile uint8_t*)0x25) /* ATmega328P: PORTB; the host only compiles it */
#endif

static void LoadScreen(DISPLAYCODES_CONST uint8_t cgram[8][8], unsigned slots) {
    for (unsigned s = 0; s < lcd_main_CGRAM_COUNT; ++s) {
        if ((slots & (1U << s)) != 0) {
            PORT = (uint8_t)(0x40 | (s << 3));
            for (unsigned r = 0; r < 8; ++r) {
                PORT = cgram[s][r];
            }
        }
    }
}

static void SendText(DISPLAYCODES_CONST char* text) {
    while (*text != '\0') {
        PORT = (uint8_t)*text++;
    }
}

int main(void) {
    LoadScreen(lcd_main_cgram, lcd_main_cgram_slots);
    SendText(lcd_title);
    LoadScreen(lcd_menu_cgram, lcd_menu_cgram_slots);
    SendText(lcd_up);
    return 0;
}
