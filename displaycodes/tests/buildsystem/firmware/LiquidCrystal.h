// A stand-in for the Arduino library's LiquidCrystal.h: the members the README's sketches call,
// declared as the library declares them, so that a sketch compiles without the library.
#pragma once

#include <stddef.h>
#include <stdint.h>

class __FlashStringHelper;

class LiquidCrystal {
public:
    LiquidCrystal(uint8_t rs, uint8_t enable, uint8_t d0, uint8_t d1, uint8_t d2, uint8_t d3);
    void createChar(uint8_t location, uint8_t charmap[]);
    void setCursor(uint8_t col, uint8_t row);
    size_t print(const __FlashStringHelper* text);
    size_t print(const char text[]);
};
