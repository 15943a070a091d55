/* The firmware's own lcd.h and a generated gen/lcd.h in one file: neither guard may hide the
 * other header. */
#include "gen/lcd.h"
#include "user/lcd.h"

void lcd_init(void) {
}

int main(void) {
    lcd_init();
    return lcd_greeting[0] == '\0';
}
