/* A small firmware over the generated headers, lcd.h (prefix lcd_) and segments.h (prefix
 * seg_): it loads the custom characters and sends every text to a port, so that every table is
 * used and kept. READ_BYTE reads a table's byte wherever the placement macros put it. */
#include <stdint.h>

#include "lcd.h"
#include "segments.h"

#ifdef FIRMWARE_PROGMEM
#define READ_BYTE(address) pgm_read_byte(address)
#else
#define READ_BYTE(address) (*(address))
#endif

#ifdef __SDCC
#define PORT (*(volatile uint8_t*)0x5000) /* STM8: PA_ODR */
#else
#define PORT (*(volatile uint8_t*)0x25) /* ATmega328P: PORTB */
#endif

static void SendText(DISPLAYCODES_CONST char* text) {
    char c;
    while ((c = (char)READ_BYTE(text)) != '\0') {
        PORT = (uint8_t)c;
        ++text;
    }
}

static void SendBytes(DISPLAYCODES_CONST uint8_t* bytes, unsigned count) {
    for (unsigned i = 0; i < count; ++i) {
        PORT = READ_BYTE(&bytes[i]);
    }
}

int main(void) {
    for (unsigned s = 0; s < lcd_CGRAM_COUNT; ++s) {
        PORT = (uint8_t)(0x40 | (s << 3));
        SendBytes(lcd_cgram[s], 8);
    }
    PORT = 0x80;
    SendText(lcd_greeting);
    SendText(lcd_temperature);
    SendText(lcd_bar);
    /* Through a volatile pointer, so that no compiler folds a table into the code. */
    DISPLAYCODES_CONST uint8_t* volatile bytes = seg_volts;
    SendBytes(bytes, sizeof seg_volts);
    bytes = seg_minus;
    SendBytes(bytes, sizeof seg_minus);
    return 0;
}
